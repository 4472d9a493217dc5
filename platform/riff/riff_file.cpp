/*
 * Reads and writes RIFF chunks over one byte store, with a single position from which chunk
 * walking, reading and writing start. Opening replaces the store and returns the position to zero.
 * Descending moves the position into a chunk's data, Read and Write advance it, and Ascend moves
 * it past the chunk. A chunk begun with CreateChunk gets its final size only in Ascend, so both
 * calls need the same ChunkInfo.
 */
#include "vlm/riff.h"

#include <algorithm>

#include "byte_stores.h"
#include "vlm/chunk_walk.h"
#include "vlm/endian.h"

namespace vlm {

// Short text is padded with spaces and stops at a NUL: "ab" gives 'a', 'b', ' ', ' '. Characters
// after the fourth are ignored.
FOURCC StringToFourCC(std::string_view text) {
  char c[4] = {' ', ' ', ' ', ' '};
  for (size_t i = 0; i < 4 && i < text.size() && text[i]; ++i) c[i] = text[i];
  return MakeFourCC(c[0], c[1], c[2], c[3]);
}

// Takes the lowest byte first, so 0x46464952 gives "RIFF".
std::string FourCCToString(FOURCC id) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[i] = (char)(id >> (8 * i));
  return s;
}

bool IsPrintableFourCC(FOURCC id) {
  for (int i = 0; i < 4; ++i) {
    uint8_t c = (uint8_t)(id >> (8 * i));
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

RiffFile::~RiffFile() { Close(); }

bool RiffFile::Open(const std::string& path, Access access) {
  Close();
  store_ = OpenFileStore(path, access == Access::ReadWrite);
  pos_ = 0;
  return store_ != nullptr;
}

bool RiffFile::OpenDescriptor(int fd) {
  Close();
  store_ = BorrowFileStore(fd);
  pos_ = 0;
  return store_ != nullptr;
}

bool RiffFile::Open(const ByteSource& source) {
  Close();
  store_ = MakeSourceStore(source);
  pos_ = 0;
  return store_ != nullptr;
}

void RiffFile::OpenMemory(std::vector<uint8_t>* bytes) {
  Close();
  store_ = MakeMemoryStore(bytes);
  pos_ = 0;
}

// Closing with nothing open succeeds. The store is dropped even when its close fails, so a failure
// is reported once; the Open methods discard this result.
bool RiffFile::Close() {
  if (!store_) return true;
  bool ok = store_->Close();
  store_.reset();
  return ok;
}

uint64_t RiffFile::length() const { return store_ ? store_->Length() : 0; }

// A failed read becomes 0 bytes, since the unsigned result has no room for a negative code.
size_t RiffFile::StoreBytes::ReadAt(uint64_t offset, void* data, size_t size) const {
  if (!file_.store_) return 0;
  int64_t got = file_.store_->ReadAt(offset, data, size);
  return got > 0 ? (size_t)got : 0;
}

int RiffFile::StoreBytes::Descriptor() const { return file_.store_ ? file_.store_->Descriptor() : -1; }

bool RiffFile::Descend(ChunkInfo* chunk, const ChunkInfo* parent) {
  if (!store_) return false;
  uint64_t limit = length();
  // The parent's end caps the walk, so a sibling of the parent is not taken for its child.
  if (parent) limit = std::min(limit, parent->dataEnd());
  ChunkInfo c;
  // The header goes into a local first, so a failure leaves both the caller's chunk and the
  // position as they were.
  if (!ReadChunkHeader(bytes_, pos_, limit, kRiffSyntax, &c)) return false;
  *chunk = c;
  pos_ = c.dataOffset + (c.hasType() ? 4 : 0);
  return true;
}

bool RiffFile::DescendRiff(ChunkInfo* chunk, FOURCC formType) {
  if (!FindRiffForm(bytes_, formType, chunk, pos_)) return false;
  pos_ = chunk->dataOffset + 4;
  return true;
}

bool RiffFile::Ascend(ChunkInfo* chunk) {
  if (!store_) return false;
  if (chunk->flags & kChunkSizeChanged) {
    // The size is the distance from the data's start to the position. With dataOffset 8 and
    // position 13, size 5 is stored at offset 4, and because 5 is odd a zero pad byte follows the
    // data.
    if (pos_ < chunk->dataOffset || pos_ - chunk->dataOffset > UINT32_MAX) return false;
    uint8_t s[4];
    StoreLE32(s, (uint32_t)(pos_ - chunk->dataOffset));
    if (!store_->WriteAt(chunk->dataOffset - 4, s, 4)) return false;
    chunk->size = (uint32_t)(pos_ - chunk->dataOffset);
    if (chunk->size & 1) {
      const uint8_t pad = 0;
      if (!store_->WriteAt(chunk->dataEnd(), &pad, 1)) return false;
    }
    chunk->flags &= ~kChunkSizeChanged;
  }
  pos_ = chunk->end();
  return true;
}

bool RiffFile::CreateChunk(ChunkInfo* chunk, bool asList) {
  if (!store_) return false;
  if (asList) chunk->id = kListId;
  uint8_t h[12];
  StoreLE32(h, chunk->id);
  StoreLE32(h + 4, chunk->size);
  StoreLE32(h + 8, chunk->type);
  size_t n = chunk->hasType() ? 12 : 8;
  if (!store_->WriteAt(pos_, h, n)) return false;
  // The data starts right after the id and size, even when a type was written, so the type's four
  // bytes count towards the size that Ascend stores.
  chunk->dataOffset = pos_ + 8;
  chunk->flags = kChunkSizeChanged;
  pos_ += n;
  return true;
}

int64_t RiffFile::Read(const ChunkInfo& within, void* data, size_t size) {
  if (!store_) return -1;
  uint64_t limit = std::min(length(), within.dataEnd());
  if (pos_ >= limit) return 0;
  size_t n = (size_t)std::min<uint64_t>(size, limit - pos_);
  int64_t got = store_->ReadAt(pos_, data, n);
  if (got > 0) pos_ += (uint64_t)got;
  return got;
}

bool RiffFile::ReadRest(const ChunkInfo& within, std::vector<uint8_t>* out) {
  uint64_t limit = std::min(length(), within.dataEnd());
  // Clamping to the store's length before allocating keeps an overstated chunk size from demanding
  // a huge buffer.
  out->assign(pos_ < limit ? (size_t)(limit - pos_) : 0, 0);
  int64_t got = Read(within, out->data(), out->size());
  if (got < 0) return false;
  out->resize((size_t)got);
  return true;
}

bool RiffFile::Write(const void* data, size_t size) {
  if (!store_ || !store_->WriteAt(pos_, data, size)) return false;
  pos_ += size;
  return true;
}

}  // namespace vlm
