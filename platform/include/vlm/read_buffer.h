// Memory for a reader's window into a file, taken from the calling thread's
// spare buffers and given back to them when the reader is done. A command
// that reads thousands of files then allocates nothing per file: no fresh
// pages to fault in, no large block mapped and unmapped (with the TLB
// shootdowns that costs every other thread) for each one.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vlm {

class ReadBuffer {
 public:
  ReadBuffer() = default;
  ~ReadBuffer();
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;

  uint8_t* data() const { return data_; }
  size_t capacity() const { return capacity_; }
  // Room for at least n bytes, whose contents are whatever they were (never
  // zeroed: only the pages a reader fills are ever touched). Throws
  // std::bad_alloc as new does.
  void Reserve(size_t n);

 private:
  uint8_t* data_ = nullptr;
  size_t capacity_ = 0;
};

}  // namespace vlm
