/*
 * Builds the description from left to right in one reused buffer, taking each value from an
 * analysis that must already have filled `info`.
 */
#include "mpeg/mpeg_description.h"

#include <cstdio>

#include "mpeg/mp3_info.h"

namespace vlm {

std::string DescribeMpegStream(const CMp3Info& info) {
  char part[96];
  std::string text;
  // MPEG 2.5 is written 3.0, after its version code.
  std::snprintf(part, sizeof part, "MPEG %d.0 layer-%d: ", (int)info.version, (int)info.layer);
  text.append(part);
  // 44100 Hz reads "44,100 kHz".
  std::snprintf(part, sizeof part, "%d,%03d kHz ", (int)(info.frequency / 1000), (int)(info.frequency % 1000));
  text.append(part);
  switch (info.channelMode) {
    case 1: text.append("Mono; "); break;
    case 2: text.append("Stereo; "); break;
    case 3: text.append("Joint Stereo; "); break;
    default: break;
  }
  // Equal extremes mean a constant rate: 128 and 128 give " 128 Kbps;", while 32 and 320 give "
  // 32-320 Kbps;  VBR", without the average.
  if (info.minBitrate == info.maxBitrate)
    std::snprintf(part, sizeof part, " %d Kbps;", (int)info.avgBitrate);
  else
    std::snprintf(part, sizeof part, " %d-%d Kbps;  VBR", (int)info.minBitrate, (int)info.maxBitrate);
  text.append(part);
  return text;
}

}  // namespace vlm
