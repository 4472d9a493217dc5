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

uint64_t HeldSize(uint64_t size) { return std::min(size, kLargestChunkSize); }

// The ds64 chunk: RIFF size, data size and sample count (64 bits each), the
// table's length (32 bits) and its entries (id and 64-bit size).
constexpr uint64_t kDs64FixedSize = 28;
constexpr uint64_t kDs64EntrySize = 12;
// More entries than any file has chunks worth naming; the rest is not read.
constexpr uint32_t kMostDs64Entries = 1024;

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
    ApplyLargeSize(&c);
    if (hasParent_ && c.dataEnd() > parentEnd_) {
      if (rules_.pastParent == PastParent::EndsWalk) {
        endedPastParent_ = true;
        break;
      }
      // Nothing follows it within the parent: the walk ends behind it.
      ended_ = true;
      pos_ = c.end();
      if (rules_.pastParent == PastParent::Clipped) c.size = parentEnd_ - c.dataOffset;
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

void ChunkWalk::ApplyLargeSize(ChunkInfo* c) const {
  const LargeSizes* large = rules_.largeSizes;
  if (!large) return;
  bool unwritten = c->size == kSizeNotInHeader || (c->size == 0 && large->emptyDataRuns);
  if (!unwritten) return;
  if (large->source == LargeSizes::Source::Streamed) {
    // Only the data chunk runs on: the other sizes a streaming writer knew.
    if (c->id != kDataId) return;
    uint64_t end = std::min(parentEnd_, LengthOf(bytes_));
    // An empty data chunk followed by a chunk is empty indeed.
    ChunkInfo next;
    if (c->size == 0 && ReadChunkHeader(bytes_, c->dataOffset, end, rules_.syntax, &next) &&
        IsPrintableFourCC(next.id) && next.dataEnd() <= end)
      return;
    c->size = end > c->dataOffset ? end - c->dataOffset : 0;
    return;
  }
  if (c->size != kSizeNotInHeader) return;
  if (c->id == kDataId) {
    c->size = large->dataSize;
    return;
  }
  for (const auto& [id, size] : large->table)
    if (id == c->id) {
      c->size = size;
      return;
    }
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

bool ReadDs64(const ByteSource& bytes, const ChunkInfo& ds64, LargeSizes* sizes) {
  uint8_t fixed[kDs64FixedSize] = {};
  if (ds64.size < kDs64FixedSize - 4) return false;
  size_t got = bytes.ReadAt(ds64.dataOffset, fixed, (size_t)std::min<uint64_t>(ds64.size, kDs64FixedSize));
  if (got < kDs64FixedSize - 4) return false;
  sizes->source = LargeSizes::Source::Ds64;
  sizes->riffSize = HeldSize(LoadLE64(fixed));
  sizes->dataSize = HeldSize(LoadLE64(fixed + 8));
  sizes->sampleCount = LoadLE64(fixed + 16);
  sizes->table.clear();
  // A chunk of 24 bytes (no table length) has no table.
  if (got < kDs64FixedSize) return true;
  uint64_t room = (ds64.size - kDs64FixedSize) / kDs64EntrySize;
  uint64_t entries = std::min<uint64_t>({LoadLE32(fixed + 24), room, kMostDs64Entries});
  for (uint64_t i = 0; i < entries; ++i) {
    uint8_t e[kDs64EntrySize];
    if (bytes.ReadAt(ds64.dataOffset + kDs64FixedSize + i * kDs64EntrySize, e, sizeof e) != sizeof e) break;
    sizes->table.emplace_back(LoadLE32(e), HeldSize(LoadLE64(e + 4)));
  }
  return true;
}

namespace {

// The RF64 or BW64 chunk at the walk's chunk, with its form type and ds64 sizes.
bool ReadLargeForm(const ByteSource& bytes, const ChunkInfo& form, FOURCC formType, ChunkInfo* riff,
                   LargeSizes* sizes) {
  const uint64_t length = LengthOf(bytes);
  uint8_t type[4];
  if (form.dataOffset + 4 > length || bytes.ReadAt(form.dataOffset, type, 4) != 4) return false;
  if (LoadLE32(type) != formType) return false;
  ChunkInfo ds64;
  if (!ReadChunkHeader(bytes, form.dataOffset + 4, length, kRiffSyntax, &ds64) || ds64.id != kDs64Id) return false;
  if (!ReadDs64(bytes, ds64, sizes)) return false;
  sizes->form = form.id;
  *riff = form;
  riff->id = kRiffId;
  riff->type = formType;
  if (form.size == kSizeNotInHeader) riff->size = sizes->riffSize;
  return true;
}

bool IsStreamedSize(uint64_t size) { return size == kSizeNotInHeader || size == 0; }

}  // namespace

bool FindLargeRiffForm(const ByteSource& bytes, FOURCC formType, ChunkInfo* riff, LargeSizes* sizes) {
  *sizes = LargeSizes();
  ChunkWalk walk(bytes, 0);
  ChunkInfo c;
  while (walk.Next(&c)) {
    if ((c.id == kRf64Id || c.id == kBw64Id) && ReadLargeForm(bytes, c, formType, riff, sizes)) return true;
    if (c.id != kRiffId || c.type != formType) continue;
    *riff = c;
    // The RIFF size a streaming writer did not fill in: the chunk runs at
    // least to the end of the bytes (a chunk cut by that end is still
    // given, as in any RIFF chunk), and so does its data chunk.
    const uint64_t length = LengthOf(bytes);
    sizes->source = LargeSizes::Source::Streamed;
    if (IsStreamedSize(c.size) && length > c.dataOffset + 4) {
      riff->size = std::max(c.size, length - c.dataOffset);
      sizes->emptyDataRuns = true;
    }
    return true;
  }
  return false;
}

}  // namespace vlm
