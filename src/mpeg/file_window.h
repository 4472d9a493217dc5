// The bytes of a read through one window, so that one analysis (tags, frame
// search and walk) reads one source and a forward pass costs one positioned
// read per window, never one per frame, and reads no byte twice.
// The window starts small and doubles each time a pass moves on past it, so
// a look at the head of a long file (the fast analysis) reads little more
// than it looks at, and a whole walk is soon read in the largest reads.
// Positioned reads rather than a mapping: a mapped file that another process
// truncates raises SIGBUS in the host; here it only makes the reads short.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "vlm/byte_source.h"
#include "vlm/read_buffer.h"

namespace vlm {

class FileWindow {
 public:
  static constexpr size_t kDefaultWindow = 1 << 20;  // the largest window
  static constexpr size_t kFirstWindow = 64 << 10;
  // What a forward move keeps before the wanted offset, so that a step back
  // of a frame's half (the walk's resynchronisation) stays inside.
  static constexpr size_t kKeepBehind = 4096;

  // The bytes must outlive the window.
  explicit FileWindow(const ByteSource& file, size_t window = kDefaultWindow);
  FileWindow(const FileWindow&) = delete;
  FileWindow& operator=(const FileWindow&) = delete;

  // False when the bytes are not those of a regular file.
  bool ok() const { return file_.Length() >= 0; }
  // The length of the bytes; 0 when they are not a regular file's. Nothing
  // beyond it is read.
  int64_t size() const { return size_; }
  // What the reads have brought in from the file so far.
  uint64_t bytesRead() const { return bytesRead_; }

  // Points `data` at up to n bytes at offset inside the window (n at most the
  // largest window's size), valid until the next call; fewer at the end of the file
  // or on a read error. Views inside the window (every frame header of a
  // walk) cost neither a system call nor a copy.
  size_t View(int64_t offset, size_t n, const uint8_t*& data) {
    if (n != 0 && offset >= start_ && (uint64_t)(offset - start_) + n <= filled_) {
      data = buffer_.data() + (offset - start_);
      return n;
    }
    return Slide(offset, n, data);
  }

  // Copies up to n bytes at offset; a read larger than the largest window
  // bypasses it.
  size_t ReadAt(int64_t offset, void* out, size_t n);

  // The same, for a look at another part of the file in the middle of a pass
  // (the tag at its end): served from the window when it holds the bytes,
  // otherwise read directly, and the window stays where the pass left it.
  size_t ReadAside(int64_t offset, void* out, size_t n);

 private:
  size_t Slide(int64_t offset, size_t n, const uint8_t*& data);
  size_t ReadDirect(int64_t offset, void* out, size_t n);
  // Bytes of [offset, offset + n) that the window holds from offset on.
  size_t HeldFrom(int64_t offset, size_t n) const;
  // Widens the window to hold n bytes, or to twice what it was (up to the
  // largest window).
  void Widen(size_t n);

  const ByteSource& file_;
  int64_t size_ = 0;
  size_t largest_ = 0;   // the largest window for this file
  size_t capacity_ = 0;  // the window now
  ReadBuffer buffer_;    // room for the largest window, taken on first use
  int64_t start_ = 0;   // file offset of buffer_[0]
  size_t filled_ = 0;   // valid bytes in buffer_
  uint64_t bytesRead_ = 0;
};

}  // namespace vlm
