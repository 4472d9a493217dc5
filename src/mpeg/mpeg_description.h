// The one-line description of an MPEG audio stream, as FormatString shows it.
#pragma once
#include <string>

namespace vlm {

class CMp3Info;

// For example "MPEG 1.0 layer-3: 44,100 kHz Joint Stereo;  128 Kbps;".
std::string DescribeMpegStream(const CMp3Info& info);

}  // namespace vlm
