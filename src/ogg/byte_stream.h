// Byte sources and sinks the comment rewriter streams through, so that the
// same code runs on files and, in tests and fuzzing, on memory.
#pragma once
#include <memory>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vlm/fileutil.h"

namespace vlm {

class StreamSource {
 public:
  virtual ~StreamSource() = default;
  // Up to size bytes; 0 at the end, -1 on a read error (never taken for the end).
  virtual long Read(void* data, size_t size) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // All of the bytes or false.
  virtual bool Write(const void* data, size_t size) = 0;
};

// Reads an open descriptor from its current position; the descriptor is owned.
// Reads go through a large buffer, so small chunks cost no system call each.
class FileSource final : public StreamSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  bool ok() const { return fd_ >= 0; }
  long Read(void* data, size_t size) override;

 private:
  static constexpr size_t kBufferSize = 1 << 20;
  int fd_;
  std::unique_ptr<char[]> buffer_;
  size_t start_ = 0, end_ = 0;  // the unread bytes of the buffer
};

class MemorySource final : public StreamSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  long Read(void* data, size_t size) override;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

class MemorySink final : public ByteSink {
 public:
  bool Write(const void* data, size_t size) override;
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Gathers small page writes into large ones for the temporary file.
class TempFileSink final : public ByteSink {
 public:
  explicit TempFileSink(TempFileBeside& file) : file_(file) {}
  bool Write(const void* data, size_t size) override;
  // Writes what is gathered; false when any write so far has failed.
  bool Flush();

 private:
  static constexpr size_t kGather = 256 * 1024;
  TempFileBeside& file_;
  std::vector<uint8_t> pending_;
  bool failed_ = false;
};

}  // namespace vlm
