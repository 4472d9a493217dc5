// The boxes of an MP4 (ISO base media) file: a header of a 32-bit size and a
// four-character type, a 64-bit size after it when the 32-bit one is 1, and a
// size of 0 for a box that runs to the end of its parent. A walk gives the
// boxes of one parent in order, never past the parent's end, and stops at a
// header that is cut off, at a size smaller than its header, or after a
// bounded number of boxes, so that no nest or count of boxes makes it run long.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "vlm/byte_source.h"

namespace vlm {

// A box type as the file spells it, big-endian in a number (unlike the
// RIFF layer's little-endian FourCC, whose name it must not share).
constexpr uint32_t BoxType(const char (&code)[5]) {
  return (uint32_t)(uint8_t)code[0] << 24 | (uint32_t)(uint8_t)code[1] << 16 | (uint32_t)(uint8_t)code[2] << 8 |
         (uint32_t)(uint8_t)code[3];
}

struct Mp4Box {
  uint32_t type = 0;
  uint64_t offset = 0;      // of the header
  uint32_t headerSize = 0;  // 8, or 16 with a 64-bit size
  uint64_t size = 0;        // header included, as the walk cut it to its parent
  bool largeSize = false;   // the header has a 64-bit size
  bool toEnd = false;       // the header's size was 0
  bool cut = false;         // its size reached past the parent and was cut to it

  uint64_t bodyOffset() const { return offset + headerSize; }
  uint64_t bodySize() const { return size - headerSize; }
  uint64_t end() const { return offset + size; }
  bool is(uint32_t code) const { return type == code; }
};

// The most boxes a walk gives from one parent: a million boxes of eight bytes
// fit in eight megabytes, and no writer puts that many in one parent except
// as an attack.
constexpr size_t kMaxBoxesPerParent = 1 << 16;
// The deepest nest of boxes any reader here descends.
constexpr int kMaxBoxDepth = 12;

class BoxWalk {
 public:
  // The boxes between begin and end of the bytes (end cut to their length).
  BoxWalk(const ByteSource& bytes, uint64_t begin, uint64_t end);
  // The boxes inside the body of parent, from skip bytes into its body (the
  // fields of a full box or of a sample entry before its children).
  BoxWalk(const ByteSource& bytes, const Mp4Box& parent, uint64_t skip = 0);

  // The next box; nothing at the end, at a damaged header or past the limit.
  std::optional<Mp4Box> Next();
  // The walk stopped at a damaged header rather than at the end.
  bool damaged() const { return damaged_; }

 private:
  const ByteSource& bytes_;
  uint64_t position_;
  uint64_t end_;
  size_t count_ = 0;
  bool damaged_ = false;
};

// The first box of the type among the parent's children, or nothing.
std::optional<Mp4Box> FindChild(const ByteSource& bytes, const Mp4Box& parent, uint32_t type, uint64_t skip = 0);
// The box found along a path of types from the parent down, or nothing.
std::optional<Mp4Box> FindPath(const ByteSource& bytes, const Mp4Box& parent, std::initializer_list<uint32_t> path);

// The body of a box read whole, when it is at most limit bytes; nothing
// when it is larger or cannot be read.
std::optional<std::vector<uint8_t>> ReadBody(const ByteSource& bytes, const Mp4Box& box, size_t limit);

// A box's bytes, header included, as a box of its own: when the walk cut it
// to its parent or its size said "to the end", its header gets the size it
// has, so that it ends where it ended when written into another parent.
// Nothing when it cannot be read or is larger than limit.
std::optional<std::vector<uint8_t>> ReadWholeBox(const ByteSource& bytes, const Mp4Box& box, size_t limit);

// A box that stands for the whole of the bytes, as the parent of the top level.
Mp4Box WholeFile(const ByteSource& bytes);

}  // namespace vlm
