#include "musepack/mpc_format_description.h"

namespace vlm {

const char* MpcProfileName(int profile) {
  static const char* const kNames[] = {"thumb ", "radio ", "standard ", "xtreme ", "insane "};
  if (profile < 0 || profile >= (int)(sizeof kNames / sizeof kNames[0])) return "n.a. ";
  return kNames[profile];
}

std::string MusepackFormatDescription(uint32_t streamVersion, int profile, long frequency, long bitrate,
                                      bool isVbr) {
  // The rate stands twice: in kHz with a comma before the last three digits,
  // and then in Hz.
  const std::string hz = std::to_string(frequency);
  const size_t split = hz.size() > 3 ? hz.size() - 3 : 0;
  std::string text = "MPEG Plus SV-" + std::to_string((int)streamVersion) + " " + MpcProfileName(profile);
  text += hz.substr(0, split) + "," + hz.substr(split) + " kHz;";
  text += " " + hz + "; " + std::to_string(bitrate) + " Kbps; ";
  if (isVbr) text += "VBR";
  return text;
}

}  // namespace vlm
