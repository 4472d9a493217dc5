// Read-only bytes at any offset, from a file or from memory, so that parsers
// which seek (FLAC metadata, the last Ogg page) run on buffers in tests and
// fuzzing as they do on files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vlm/fileutil.h"

namespace vlm {

class RandomAccess {
 public:
  virtual ~RandomAccess() = default;
  virtual uint64_t Length() const = 0;
  // Up to size bytes at offset; fewer at the end or on an error.
  virtual size_t ReadAt(uint64_t offset, void* data, size_t size) const = 0;
  // Exactly size bytes, or false.
  bool ReadExact(uint64_t offset, void* data, size_t size) const { return ReadAt(offset, data, size) == size; }
};

// An open descriptor the caller owns, with the length it had when measured.
class DescriptorAccess final : public RandomAccess {
 public:
  DescriptorAccess(int fd, uint64_t length) : fd_(fd), length_(length) {}
  uint64_t Length() const override { return length_; }
  size_t ReadAt(uint64_t offset, void* data, size_t size) const override {
    if (offset >= length_) return 0;
    if (size > length_ - offset) size = (size_t)(length_ - offset);
    return vlm::ReadAt(fd_, data, size, (int64_t)offset);
  }

 private:
  int fd_;
  uint64_t length_;
};

class MemoryAccess final : public RandomAccess {
 public:
  MemoryAccess(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t Length() const override { return size_; }
  size_t ReadAt(uint64_t offset, void* data, size_t size) const override {
    if (offset >= size_) return 0;
    if (size > size_ - offset) size = (size_t)(size_ - offset);
    if (size) std::memcpy(data, data_ + offset, size);
    return size;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace vlm
