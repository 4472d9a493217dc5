// The chunk and list ids of RIFF WAVE files that the reader and writer use.
#pragma once
#include "common/riff_info.h"
#include "vlm/riff.h"

namespace vlm::wave {
using namespace riffinfo;
inline constexpr FOURCC kWave = FourCC("WAVE");
inline constexpr FOURCC kFmt = FourCC("fmt ");
inline constexpr FOURCC kData = FourCC("data");
inline constexpr FOURCC kCue = FourCC("cue ");
inline constexpr FOURCC kAdtl = FourCC("adtl");
inline constexpr FOURCC kLabl = FourCC("labl");
inline constexpr FOURCC kNote = FourCC("note");
inline constexpr FOURCC kLtxt = FourCC("ltxt");
inline constexpr FOURCC kJunk = FourCC("JUNK");
inline constexpr FOURCC kBext = FourCC("bext");
inline constexpr FOURCC kCart = FourCC("cart");

// The fixed part of an ltxt chunk as this component stores it: identifier,
// sample length, purpose, country, language, dialect, code page and four
// unused bytes; the text begins behind it.
inline constexpr size_t kLtxtFixedSize = 24;
inline constexpr size_t kCueRecordSize = 24;
}  // namespace vlm::wave
