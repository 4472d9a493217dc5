/*
 * Steps through boxes lying side by side in a ByteSource and reads them out. BoxWalk::Next decodes
 * one header at a time and moves past the whole box; FindChild and FindPath are built on it, and
 * ReadBody and ReadWholeBox fetch the bytes of a box it returned. Offsets count from the start of
 * the source at every depth, so a box is only good with the source it came from.
 */
#include "mp4/mp4_box.h"

#include <algorithm>

#include "vlm/endian.h"

namespace vlm {
namespace {

// A negative length counts as an empty source.
uint64_t LengthOf(const ByteSource& bytes) { return (uint64_t)std::max<int64_t>(bytes.Length(), 0); }

}  // namespace

BoxWalk::BoxWalk(const ByteSource& bytes, uint64_t begin, uint64_t end)
    : bytes_(bytes), position_(begin), end_(std::min(end, LengthOf(bytes))) {}

BoxWalk::BoxWalk(const ByteSource& bytes, const Mp4Box& parent, uint64_t skip)
    : BoxWalk(bytes, parent.bodyOffset() + std::min(skip, parent.bodySize()), parent.end()) {}

std::optional<Mp4Box> BoxWalk::Next() {
  // The end and damage both give nothing; damaged() tells them apart.
  if (position_ >= end_ || damaged_) return std::nullopt;
  if (end_ - position_ < 8 || count_ >= kMaxBoxesPerParent) {
    damaged_ = true;
    return std::nullopt;
  }
  uint8_t header[16];
  // Asks for the long header at once, or for what is left near the end; 8 bytes are enough unless
  // the size is 64-bit.
  size_t want = (size_t)std::min<uint64_t>(sizeof header, end_ - position_);
  if (bytes_.ReadAt(position_, header, want) < 8) {
    damaged_ = true;
    return std::nullopt;
  }
  Mp4Box box;
  box.offset = position_;
  box.type = LoadBE32(header + 4);
  box.headerSize = 8;
  uint64_t size = LoadBE32(header);
  if (size == 1) {
    if (want < 16) {
      damaged_ = true;
      return std::nullopt;
    }
    box.largeSize = true;
    box.headerSize = 16;
    size = (uint64_t)LoadBE32(header + 8) << 32 | LoadBE32(header + 12);
  } else if (size == 0) {
    box.toEnd = true;
    size = end_ - position_;
  }
  // Also ensures that the walk moves forward.
  if (size < box.headerSize) {
    damaged_ = true;
    return std::nullopt;
  }
  // A box of 500 bytes with 300 left is returned as 300 and marked cut.
  if (size > end_ - position_) {
    box.cut = true;
    size = end_ - position_;
  }
  box.size = size;
  position_ += size;
  ++count_;
  return box;
}

std::optional<Mp4Box> FindChild(const ByteSource& bytes, const Mp4Box& parent, uint32_t type, uint64_t skip) {
  BoxWalk walk(bytes, parent, skip);
  while (std::optional<Mp4Box> box = walk.Next())
    if (box->is(type)) return box;
  return std::nullopt;
}

std::optional<Mp4Box> FindPath(const ByteSource& bytes, const Mp4Box& parent, std::initializer_list<uint32_t> path) {
  // An empty path gives the parent itself.
  std::optional<Mp4Box> at = parent;
  for (uint32_t type : path)
    if (!(at = FindChild(bytes, *at, type))) return std::nullopt;
  return at;
}

std::optional<std::vector<uint8_t>> ReadBody(const ByteSource& bytes, const Mp4Box& box, size_t limit) {
  if (box.bodySize() > limit) return std::nullopt;
  std::vector<uint8_t> body((size_t)box.bodySize());
  if (bytes.ReadAt(box.bodyOffset(), body.data(), body.size()) != body.size()) return std::nullopt;
  return body;
}

std::optional<std::vector<uint8_t>> ReadWholeBox(const ByteSource& bytes, const Mp4Box& box, size_t limit) {
  if (box.size > limit) return std::nullopt;
  std::vector<uint8_t> whole((size_t)box.size);
  if (bytes.ReadAt(box.offset, whole.data(), whole.size()) != whole.size()) return std::nullopt;
  // The header gets the real size, so that the copy can stand elsewhere: a size of 0 would take in
  // whatever follows it there.
  if (box.cut || box.toEnd) {
    if (box.largeSize) {
      StoreBE32(whole.data() + 8, (uint32_t)(box.size >> 32));
      StoreBE32(whole.data() + 12, (uint32_t)box.size);
    } else {
      StoreBE32(whole.data(), (uint32_t)box.size);
    }
  }
  return whole;
}

Mp4Box WholeFile(const ByteSource& bytes) {
  Mp4Box all;
  all.size = LengthOf(bytes);
  // Without a header, the body starts at the first byte and the top boxes are walked as children.
  all.headerSize = 0;
  return all;
}

}  // namespace vlm
