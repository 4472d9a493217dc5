// The COMM chunk: channels, sample frames, bits per sample and the sample
// rate; in AIFC also the compression type and its name.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "aiff/aiff_compression.h"

namespace vlm::aiff {

// AIFF's chunk; AIFC adds the type and a Pascal string of at most 255 bytes.
inline constexpr size_t kCommBytes = 18;
inline constexpr size_t kMaxCommBytes = kCommBytes + 4 + 256;

struct CommonChunk {
  uint16_t channels = 0;
  uint32_t frames = 0;
  uint16_t bitsPerSample = 0;
  long double rate = 0;
  FOURCC compression = kCompressionNone;
  std::string compressionName;  // as the file names it
};

// Nothing when the data is shorter than AIFF's chunk. An AIFC chunk without
// the type reads as uncompressed, as its readers take it.
std::optional<CommonChunk> ParseCommonChunk(std::span<const uint8_t> data, bool aifc);

}  // namespace vlm::aiff
