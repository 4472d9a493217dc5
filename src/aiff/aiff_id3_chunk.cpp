/*
 * Reads an ID3 chunk whole or not at all, checking its size and end before any memory is allocated
 * for it.
 */
#include "aiff/aiff_id3_chunk.h"

#include <algorithm>

#include "aiff/aiff_layout.h"

namespace vlm::aiff {

std::optional<Id3v2HeldTag> ReadId3Chunk(const ByteSource& bytes, const ChunkInfo& chunk) {
  const uint64_t length = KnownLength(bytes);
  if (chunk.size > kMaxId3ChunkBytes || chunk.dataEnd() > length) return std::nullopt;
  return ParseHeldId3v2Tag(ReadChunkData(bytes, chunk, chunk.size));
}

}  // namespace vlm::aiff
