// The bytes a format reads: a file opened once for the whole of a read or a
// write, or bytes in memory (tests and fuzzing). Formats read only through
// this, with positioned reads, and never open a file themselves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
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
  // The descriptor behind the bytes, for a kernel copy, an advice on the
  // reads or a look for holes; -1 for memory, or when the bytes read differ
  // from the descriptor's (an overlay).
  virtual int Descriptor() const { return -1; }
  // The first offset from `offset` on that may hold bytes other than zero
  // (behind a hole of a sparse file); `offset` itself when not known.
  virtual uint64_t NextData(uint64_t offset) const { return offset; }

  // The length as a count of bytes: 0 for what is not a regular file.
  uint64_t size() const { return Length() < 0 ? 0 : (uint64_t)Length(); }
  // Exactly `size` bytes at `offset`, or false.
  bool ReadExactlyAt(uint64_t offset, void* data, size_t size) const { return ReadAt(offset, data, size) == size; }
};

// A descriptor's bytes; the descriptor stays its owner's. The length is the
// one it had when this was made, and nothing beyond it is read, so a file
// that grows while it is read still ends; anything but a regular file reads
// as empty.
class FileBytes final : public ByteSource {
 public:
  explicit FileBytes(int fd);
  size_t ReadAt(uint64_t offset, void* data, size_t size) const override;
  int64_t Length() const override { return length_; }
  int Descriptor() const override { return fd_; }
  uint64_t NextData(uint64_t offset) const override;

 private:
  int fd_;
  int64_t length_;
};

// Bytes in memory, not copied: they must outlive the source.
class MemoryBytes final : public ByteSource {
 public:
  MemoryBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit MemoryBytes(std::span<const uint8_t> bytes) : MemoryBytes(bytes.data(), bytes.size()) {}
  explicit MemoryBytes(const std::vector<uint8_t>& bytes) : MemoryBytes(bytes.data(), bytes.size()) {}
  size_t ReadAt(uint64_t offset, void* data, size_t size) const override;
  int64_t Length() const override { return (int64_t)size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace vlm
