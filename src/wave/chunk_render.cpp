/*
 * Builds nested chunks as a sequence of byte pieces and source ranges. Begin writes a header with
 * size 0 and remembers its place; End, called innermost first, fills the size in.
 */
#include "wave/chunk_render.h"

#include "vlm/endian.h"

namespace vlm::wave {

std::vector<uint8_t> ChunkHeader(FOURCC id, uint32_t size) {
  std::vector<uint8_t> h(8);
  StoreLE32(h.data(), id);
  StoreLE32(h.data() + 4, size);
  return h;
}

void ChunkRender::Append(const void* data, size_t size) {
  if (size == 0) return;
  // Empty bytes mark a range, so text after one needs a new piece.
  if (pieces_.empty() || pieces_.back().bytes.empty()) pieces_.emplace_back();
  auto* p = static_cast<const uint8_t*>(data);
  pieces_.back().bytes.insert(pieces_.back().bytes.end(), p, p + size);
  size_ += size;
}

void ChunkRender::AppendRange(uint64_t from, uint64_t length) {
  if (length == 0) return;
  Piece p;
  p.from = from;
  p.length = length;
  pieces_.push_back(std::move(p));
  size_ += length;
  rangeBytes_ += length;
}

void ChunkRender::Begin(FOURCC id) {
  std::vector<uint8_t> h = ChunkHeader(id, 0);
  Append(h.data(), h.size());
  // Kept as index and offset, because growing vectors would invalidate a pointer.
  open_.push_back({pieces_.size() - 1, pieces_.back().bytes.size() - 4, size_});
}

void ChunkRender::BeginList(FOURCC type) {
  Begin(kListId);
  uint8_t t[4];
  StoreLE32(t, type);
  Append(t, 4);
}

bool ChunkRender::End() {
  Open o = open_.back();
  open_.pop_back();
  uint64_t size = size_ - o.dataStart;
  if (size > UINT32_MAX) return false;
  StoreLE32(pieces_[o.piece].bytes.data() + o.offset, (uint32_t)size);
  // The pad follows the stored size: 5 data bytes store 5 but add 6 to the enclosing chunk.
  if (size & 1) Append("", 1);
  return true;
}

void ChunkRender::AppendChunk(const ChunkInfo& chunk) {
  std::vector<uint8_t> h = ChunkHeader(chunk.id, chunk.size);
  Append(h.data(), h.size());
  // dataOffset of a LIST is that of its type, which its size counts.
  AppendRange(chunk.dataOffset, chunk.size);
  if (chunk.size & 1) Append("", 1);
}

}  // namespace vlm::wave
