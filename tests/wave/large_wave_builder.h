// Builds the WAVE files whose sizes the chunk headers do not hold: RF64 and
// BW64 files with their ds64 chunk, and files a streaming writer left with
// sizes 0xFFFFFFFF or 0.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "support/riff_builder.h"

namespace vlmtest {

inline constexpr uint32_t kSizeInDs64 = 0xFFFFFFFF;

// A ds64 chunk: RIFF size, data size, sample count and the table of other
// chunks' 64-bit sizes.
inline Bytes Ds64(uint64_t riffSize, uint64_t dataSize, uint64_t samples,
                  const std::vector<std::pair<std::string, uint64_t>>& table = {}) {
  Bytes b = Concat({LE64(riffSize), LE64(dataSize), LE64(samples), LE32((uint32_t)table.size())});
  for (const auto& [id, size] : table) b = Concat({b, Text(id), LE64(size)});
  return Chunk("ds64", b);
}

// An RF64 (or BW64) form of WAVE around the chunks, its own size 0xFFFFFFFF.
inline Bytes LargeWave(const std::string& form, const Bytes& chunks) {
  return Concat({Text(form), LE32(kSizeInDs64), Text("WAVE"), chunks});
}

// A RIFF WAVE whose RIFF size says `riffSize`, whatever the chunks hold.
inline Bytes WaveSaying(uint32_t riffSize, const Bytes& chunks) {
  return Concat({Text("RIFF"), LE32(riffSize), Text("WAVE"), chunks});
}

}  // namespace vlmtest
