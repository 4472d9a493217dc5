#include "mpeg/mpeg_description.h"

#include <cstdio>

#include "mpeg/mp3_info.h"

namespace vlm {

std::string DescribeMpegStream(const CMp3Info& info) {
  // MPEG 2.5 is written 3.0, after its version code.
  std::string text = "MPEG " + std::to_string(info.version) + ".0 layer-" + std::to_string(info.layer) + ": ";
  std::string hz = std::to_string(info.frequency);
  if (hz.size() > 3) text += hz.substr(0, hz.size() - 3) + "," + hz.substr(hz.size() - 3);
  else text += "," + hz;
  text += " kHz ";
  switch (info.channelMode) {
    case 1: text += "Mono; "; break;
    case 2: text += "Stereo; "; break;
    case 3: text += "Joint Stereo; "; break;
    default: break;
  }
  if (info.minBitrate == info.maxBitrate) {
    text += " " + std::to_string(info.avgBitrate) + " Kbps;";
  } else {
    text += " " + std::to_string(info.minBitrate) + "-" + std::to_string(info.maxBitrate) + " Kbps; ";
    text += " VBR";
  }
  return text;
}

}  // namespace vlm
