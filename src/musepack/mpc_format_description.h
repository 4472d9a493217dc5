// The one-line description of a Musepack stream, for example
// "MPEG Plus SV-7 standard 44,100 kHz; 44100; 171 Kbps; VBR".
#pragma once
#include <cstdint>
#include <string>

namespace vlm {

// The name of a profile index with its trailing blank; "n.a. " for any index
// outside thumb to insane.
const char* MpcProfileName(int profile);

std::string MusepackFormatDescription(uint32_t streamVersion, int profile, long frequency, long bitrate,
                                      bool isVbr);

}  // namespace vlm
