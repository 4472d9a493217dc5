/*
 * Finds chunks by reading their headers at explicit offsets, with no file position kept between
 * calls. A search starts from WholeFile, and each chunk found can be the parent of the next. Find
 * steps through the siblings with ChunkAt, and ReadData fetches the contents.
 */
#include "avi_chunk_reader.h"

#include <algorithm>

#include "vlm/endian.h"
#include "vlm/fileutil.h"

namespace vlm {

AviChunk AviChunkReader::WholeFile() const {
  AviChunk c;
  c.dataEnd = length_;
  c.declaredSize = (uint32_t)std::min<uint64_t>(length_, UINT32_MAX);
  return c;
}

bool AviChunkReader::ChunkAt(uint64_t offset, const AviChunk& parent, AviChunk* chunk) {
  uint8_t head[12];
  if (offset < parent.dataOffset || offset + 8 > parent.dataEnd) return false;
  if (ReadAt(fd_, head, 8, (int64_t)offset) != 8) return false;
  AviChunk c;
  c.id = LoadLE32(head);
  c.declaredSize = LoadLE32(head + 4);
  c.header = offset;
  c.dataOffset = offset + 8;
  if (c.id == kAviRiffId || c.id == kAviListId) {
    if (c.declaredSize < 4 || offset + 12 > parent.dataEnd) return false;
    if (ReadAt(fd_, head + 8, 4, (int64_t)offset + 8) != 4) return false;
    c.type = LoadLE32(head + 8);
    c.dataOffset += 4;
  }
  // The declared size counts the list type: a LIST at 12 declaring 100 bytes has data from 24 to
  // 120.
  c.dataEnd = std::min({offset + 8 + (uint64_t)c.declaredSize, parent.dataEnd, length_});
  if (c.dataEnd < c.dataOffset) c.dataEnd = c.dataOffset;
  *chunk = c;
  return true;
}

bool AviChunkReader::Find(const AviChunk& parent, uint32_t id, uint32_t type, AviChunk* chunk) {
  uint64_t at = parent.dataOffset;
  AviChunk c;
  for (int n = 0; n < kMaxChunksPerList && ChunkAt(at, parent, &c); ++n) {
    if (c.id == id && (type == 0 || c.type == type)) {
      *chunk = c;
      return true;
    }
    // Steps by the declared size, so a chunk cut short leads past the parent and ends the loop.
    at = c.next();
  }
  return false;
}

size_t AviChunkReader::ReadData(const AviChunk& chunk, void* data, size_t size) {
  size_t n = (size_t)std::min<uint64_t>(size, chunk.size());
  return ReadAt(fd_, data, n, (int64_t)chunk.dataOffset);
}

}  // namespace vlm
