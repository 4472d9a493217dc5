// Positioned reads from a file or from memory, so that a parser runs the same
// on both (tests and fuzz targets hand it bytes directly).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "vlm/fileutil.h"

namespace vlm {

class RandomAccess {
 public:
  // The length of the data.
  virtual uint64_t size() const = 0;
  // Up to n bytes at offset; fewer at the end or on a read error.
  virtual size_t ReadAt(uint64_t offset, void* out, size_t n) const = 0;
  // The descriptor behind the bytes, for asking the kernel where a sparse
  // file's data lies; -1 for memory.
  virtual int Descriptor() const { return -1; }

 protected:
  ~RandomAccess() = default;
};

// An open descriptor (not owned) of the given length.
class DescriptorAccess final : public RandomAccess {
 public:
  DescriptorAccess(int fd, uint64_t length) : fd_(fd), length_(length) {}
  uint64_t size() const override { return length_; }
  size_t ReadAt(uint64_t offset, void* out, size_t n) const override {
    if (offset >= length_) return 0;
    n = (size_t)std::min<uint64_t>(n, length_ - offset);
    return vlm::ReadAt(fd_, out, n, (int64_t)offset);
  }
  int Descriptor() const override { return fd_; }

 private:
  int fd_;
  uint64_t length_;
};

class MemoryAccess final : public RandomAccess {
 public:
  explicit MemoryAccess(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t size() const override { return bytes_.size(); }
  size_t ReadAt(uint64_t offset, void* out, size_t n) const override {
    if (offset >= bytes_.size()) return 0;
    n = (size_t)std::min<uint64_t>(n, bytes_.size() - offset);
    if (n) std::memcpy(out, bytes_.data() + offset, n);
    return n;
  }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace vlm
