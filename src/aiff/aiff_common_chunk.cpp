/*
 * Decodes the COMM chunk from bytes already read, taking the fixed big-endian fields first and the
 * AIFC additions only as far as the data holds them.
 */
#include "aiff/aiff_common_chunk.h"

#include <algorithm>

#include "aiff/aiff_sample_rate.h"
#include "vlm/endian.h"

namespace vlm::aiff {

std::optional<CommonChunk> ParseCommonChunk(std::span<const uint8_t> data, bool aifc) {
  if (data.size() < kCommBytes) return std::nullopt;
  CommonChunk c;
  c.channels = LoadBE16(data.data());
  c.frames = LoadBE32(data.data() + 2);
  c.bitsPerSample = LoadBE16(data.data() + 6);
  c.rate = ReadExtendedRate(data.data() + 8);
  if (!aifc || data.size() < kCommBytes + 4) return c;
  // Read little-endian, unlike the numbers, to match the FourCC constants.
  c.compression = LoadLE32(data.data() + kCommBytes);
  if (data.size() > kCommBytes + 4) {
    const std::span<const uint8_t> name = data.subspan(kCommBytes + 5);
    c.compressionName.assign((const char*)name.data(), std::min<size_t>(data[kCommBytes + 4], name.size()));
  }
  return c;
}

}  // namespace vlm::aiff
