// The compression types of AIFC's COMM chunk, named as the component names
// formats in FormatString, with the WAVE format tag FormatTag reports (0
// where WAVE has none). AIFF without C is uncompressed PCM, as "NONE".
#pragma once
#include <cstdint>
#include <string>

#include "vlm/riff.h"
#include "vlm/types.h"

namespace vlm::aiff {

inline constexpr FOURCC kCompressionNone = FourCC("NONE");

struct Compression {
  FOURCC id;
  const char* name;
  LONG formatTag;
  // Sample frames per frame COMM counts: the packed types count packets
  // (IMA 4:1 of 64 frames, GSM of 160), the others frames.
  uint32_t framesPerCount = 1;
};

// The known type of that id; null for another.
const Compression* FindCompression(FOURCC id);

// The name FormatString gives the type: the known name, else the name the
// file gives it (COMM's compression name), else its four characters.
std::string CompressionName(FOURCC id, const std::string& nameInFile);
// FormatTag of the type: its WAVE format tag, 0 for one WAVE does not know.
LONG CompressionFormatTag(FOURCC id);
// The sample frames of `counted` of COMM's frames of the type.
uint64_t SampleFrames(FOURCC id, uint32_t counted);

}  // namespace vlm::aiff
