// The chunk and list ids of RIFF WAVE files that the reader and writer use.
#pragma once
#include "vlm/riff.h"

namespace vlm::wave {
inline constexpr FOURCC kWave = FourCC("WAVE");
inline constexpr FOURCC kFmt = FourCC("fmt ");
inline constexpr FOURCC kData = FourCC("data");
inline constexpr FOURCC kCue = FourCC("cue ");
inline constexpr FOURCC kDisp = FourCC("DISP");
inline constexpr FOURCC kInfo = FourCC("INFO");
inline constexpr FOURCC kAdtl = FourCC("adtl");
inline constexpr FOURCC kLabl = FourCC("labl");
inline constexpr FOURCC kNote = FourCC("note");
inline constexpr FOURCC kLtxt = FourCC("ltxt");
inline constexpr FOURCC kJunk = FourCC("JUNK");
inline constexpr FOURCC kIcrd = FourCC("ICRD");
inline constexpr FOURCC kItrk = FourCC("ITRK");
inline constexpr FOURCC kInam = FourCC("INAM");
inline constexpr FOURCC kIprd = FourCC("IPRD");
inline constexpr FOURCC kIprt = FourCC("IPRT");

// DISP display type of plain text (the clipboard's CF_TEXT); other types
// hold pictures or other data that is no title.
inline constexpr uint32_t kDispText = 1;
// The fixed part of an ltxt chunk as this component stores it: identifier,
// sample length, purpose, country, language, dialect, code page and four
// unused bytes; the text begins behind it.
inline constexpr size_t kLtxtFixedSize = 24;
inline constexpr size_t kCueRecordSize = 24;
}  // namespace vlm::wave
