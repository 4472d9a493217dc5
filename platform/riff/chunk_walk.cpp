#include "vlm/chunk_walk.h"


#include <algorithm>
#include <vector>

#include "vlm/endian.h"
#include "vlm/fileutil.h"

namespace vlm {
namespace {

uint64_t LengthOf(const ByteSource& bytes) { return (uint64_t)std::max<int64_t>(bytes.Length(), 0); }

// The first offset from `offset` on that may hold bytes other than zero:
// behind a hole of a sparse file, or `offset` itself when that is not known.
uint64_t NextData(const ByteSource& bytes, uint64_t offset) {
  return NextDataAt(bytes.Descriptor(), offset, LengthOf(bytes));
}

bool IsEmptyChunk(const ChunkInfo& c) { return c.id == 0 && c.size == 0; }

}  // namespace

bool ReadChunkHeader(const ByteSource& bytes, uint64_t at, uint64_t limit, const ChunkSyntax& syntax,
                     ChunkInfo* chunk) {
  if (at > limit || limit - at < 8) return false;
  uint8_t h[8];
  if (bytes.ReadAt(at, h, 8) != 8) return false;
  ChunkInfo c;
  c.id = LoadLE32(h);
  c.size = syntax.sizes == ByteOrder::LittleEndian ? LoadLE32(h + 4) : LoadBE32(h + 4);
  c.dataOffset = at + 8;
  if (syntax.HasType(c.id)) {
    uint8_t type[4];
    if (limit - at < 12 || bytes.ReadAt(at + 8, type, 4) != 4) return false;
    c.type = LoadLE32(type);
  }
  *chunk = c;
  return true;
}

ChunkWalk::ChunkWalk(const ByteSource& bytes, const ChunkInfo& parent, ChunkWalkRules rules)
    : bytes_(bytes),
      rules_(rules),
      hasParent_(true),
      parentEnd_(parent.dataEnd()),
      limit_(std::min(parent.dataEnd(), LengthOf(bytes))),
      pos_(parent.dataOffset + (rules.syntax.HasType(parent.id) ? 4 : 0)) {}

ChunkWalk::ChunkWalk(const ByteSource& bytes, uint64_t from, ChunkWalkRules rules)
    : bytes_(bytes),
      rules_(rules),
      hasParent_(false),
      parentEnd_(UINT64_MAX),
      limit_(LengthOf(bytes)),
      pos_(from) {}

bool ChunkWalk::Next(ChunkInfo* chunk) {
  while (!ended_) {
    ChunkInfo c;
    if (!ReadChunkHeader(bytes_, pos_, limit_, rules_.syntax, &c)) break;
    if (rules_.empty == EmptyChunks::Skipped && IsEmptyChunk(c)) {
      PassEmptyRun();
      continue;
    }
    if (hasParent_ && c.dataEnd() > parentEnd_) {
      if (rules_.pastParent == PastParent::EndsWalk) {
        endedPastParent_ = true;
        break;
      }
      // Nothing follows it within the parent: the walk ends behind it.
      ended_ = true;
      pos_ = c.end();
      if (rules_.pastParent == PastParent::Clipped) c.size = (uint32_t)(parentEnd_ - c.dataOffset);
      *chunk = c;
      return true;
    }
    pos_ = c.end();
    *chunk = c;
    return true;
  }
  ended_ = true;
  return false;
}

// From an empty header at the position, as walking them one by one would,
// but in one step: zero bytes are searched for in blocks, and holes of sparse
// files are skipped. The position stays on the first header that is not empty
// (or on fewer than 8 bytes before the limit).
void ChunkWalk::PassEmptyRun() {
  std::vector<uint8_t> block((size_t)std::min<uint64_t>(256 * 1024, limit_ - pos_));
  while (limit_ - pos_ >= 8) {
    uint64_t data = std::min(NextData(bytes_, pos_), limit_);
    if (data >= pos_ + 8) {
      pos_ += (data - pos_) & ~(uint64_t)7;
      continue;
    }
    size_t want = (size_t)std::min<uint64_t>(block.size(), limit_ - pos_);
    size_t got = bytes_.ReadAt(pos_, block.data(), want);
    if (got < 8) {
      // What cannot be read ends the walk, as it would one header at a time.
      ended_ = true;
      return;
    }
    size_t zeros = 0;
    while (zeros < got && block[zeros] == 0) ++zeros;
    pos_ += zeros & ~(size_t)7;
    if (zeros < got) return;
  }
}

bool FindRiffForm(const ByteSource& bytes, FOURCC formType, ChunkInfo* riff, uint64_t from) {
  ChunkWalk walk(bytes, from);
  ChunkInfo c;
  while (walk.Next(&c)) {
    if (c.id == kRiffId && c.type == formType) {
      *riff = c;
      return true;
    }
  }
  return false;
}

}  // namespace vlm
