// The 64-bit sizes of RF64, BW64 and streamed RIFF files on arbitrary bytes:
// the form found lies in the bytes it was found in, every size is held below
// the largest a chunk may have (so no offset plus size wraps), and the walk
// of the form's chunks with those sizes gives headers within its limit, each
// behind the one before.
#include <vector>

#include "vlm/chunk_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vlm::MemoryBytes bytes(data, size);
  vlm::ChunkInfo riff;
  vlm::LargeSizes sizes;
  if (!vlm::FindLargeRiffForm(bytes, vlm::FourCC("WAVE"), &riff, &sizes)) return 0;
  if (riff.id != vlm::kRiffId || riff.dataOffset + 4 > size) __builtin_trap();
  if (sizes.riffSize > vlm::kLargestChunkSize || sizes.dataSize > vlm::kLargestChunkSize) __builtin_trap();
  for (const auto& entry : sizes.table)
    if (entry.second > vlm::kLargestChunkSize) __builtin_trap();
  for (vlm::PastParent past : {vlm::PastParent::EndsWalk, vlm::PastParent::Clipped, vlm::PastParent::Given}) {
    vlm::ChunkWalk walk(bytes, riff, {.pastParent = past, .largeSizes = &sizes});
    vlm::ChunkInfo c;
    uint64_t behind = 0;
    while (walk.Next(&c)) {
      if (c.headerOffset() + 8 > walk.limit() || c.headerOffset() < behind) __builtin_trap();
      if (c.dataEnd() < c.dataOffset) __builtin_trap();
      if (past == vlm::PastParent::Clipped && c.dataEnd() > riff.dataEnd()) __builtin_trap();
      behind = c.end();
    }
  }
  return 0;
}
