// The bytes a format reads: a file opened once for the whole of a read or a
// write, or bytes in memory (tests and fuzzing). Formats read only through
// this, with positioned reads, and never open a file themselves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vlm {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes at `offset`; the count read (short only at the
  // end or on an error).
  virtual size_t ReadAt(uint64_t offset, void* data, size_t size) const = 0;
  // The length; -1 when the source is not a regular file.
  virtual int64_t Length() const = 0;
  // The descriptor behind the bytes, for a kernel copy; -1 for memory, or
  // when the bytes read differ from the descriptor's (an overlay).
  virtual int Descriptor() const { return -1; }
};

// A descriptor's bytes; the descriptor stays its owner's.
class FileBytes final : public ByteSource {
 public:
  explicit FileBytes(int fd);
  size_t ReadAt(uint64_t offset, void* data, size_t size) const override;
  int64_t Length() const override { return length_; }
  int Descriptor() const override { return fd_; }

 private:
  int fd_;
  int64_t length_;
};

// Bytes in memory, not copied: they must outlive the source.
class MemoryBytes final : public ByteSource {
 public:
  MemoryBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit MemoryBytes(const std::vector<uint8_t>& bytes) : MemoryBytes(bytes.data(), bytes.size()) {}
  size_t ReadAt(uint64_t offset, void* data, size_t size) const override;
  int64_t Length() const override { return (int64_t)size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace vlm
