// The one bounded reader every ASF parser reads through: it knows the end of
// the enclosing object, never reads past it, and a failed read moves nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "asf_guid.h"

namespace vlm::asf {

class AsfReader {
 public:
  AsfReader() = default;
  AsfReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t remaining() const { return size_ - pos_; }
  size_t position() const { return pos_; }
  bool atEnd() const { return pos_ == size_; }
  const uint8_t* current() const { return data_ + pos_; }

  bool ReadU8(uint8_t* v);
  bool ReadU16(uint16_t* v);
  bool ReadU32(uint32_t* v);
  bool ReadU64(uint64_t* v);
  bool ReadGuid(AsfGuid* v);
  // A view of the next n bytes.
  bool ReadBytes(size_t n, const uint8_t** bytes);
  bool Skip(size_t n);
  // A reader over the next n bytes; this one moves past them.
  bool Sub(size_t n, AsfReader* out);

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
};

// One object inside a parent: its identity and all its bytes, header included.
struct ObjectSpan {
  AsfGuid id{};
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  // The bytes after the 24-byte object header.
  AsfReader body() const;
};

// Reads the next object of a parent whose children are walked by size. False
// when the size is below 24 or runs past the parent; the reader then stays.
bool NextObject(AsfReader& parent, ObjectSpan* out);

}  // namespace vlm::asf
