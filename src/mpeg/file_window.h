// A read-only file read through one large window, so that walking a stream
// four bytes at a time costs one system call per window, not per frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <memory>

namespace vlm {

class FileWindow {
 public:
  static constexpr size_t kDefaultWindow = 1 << 20;

  explicit FileWindow(const std::string& path, size_t window = kDefaultWindow);
  ~FileWindow();
  FileWindow(const FileWindow&) = delete;
  FileWindow& operator=(const FileWindow&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The length when the file was opened; 0 when it cannot be measured.
  int64_t size() const { return size_; }
  // Up to n bytes at offset; fewer at the end of the file or on an error.
  // Reads inside the window (every frame header of a walk) stay inline.
  size_t ReadAt(int64_t offset, void* out, size_t n) {
    if (n != 0 && offset >= start_ && n <= filled_ && (uint64_t)(offset - start_) <= filled_ - n) {
      std::memcpy(out, buffer_.get() + (offset - start_), n);
      return n;
    }
    return ReadOutsideWindow(offset, out, n);
  }

 private:
  size_t ReadOutsideWindow(int64_t offset, void* out, size_t n);
  bool Refill(int64_t offset);

  int fd_ = -1;
  int64_t size_ = 0;
  size_t capacity_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;  // allocated on first use, never zeroed
  int64_t start_ = 0;   // file offset of buffer_[0]
  size_t filled_ = 0;   // valid bytes in buffer_
};

}  // namespace vlm
