/*
 * Reads at an offset from a file descriptor or a memory block, cut short at the end.
 */
#include "vlm/byte_source.h"

#include <sys/stat.h>

#include <cstring>

#include "vlm/fileutil.h"

namespace vlm {

FileBytes::FileBytes(int fd) : fd_(fd), length_(-1) {
  struct stat st;
  // The length is taken once; it stays -1 for anything but a regular file, and reads then give 0.
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) length_ = (int64_t)st.st_size;
}

size_t FileBytes::ReadAt(uint64_t offset, void* data, size_t size) const {
  if (fd_ < 0 || length_ < 0 || offset >= (uint64_t)length_) return 0;
  // Subtracting avoids the overflow of offset + size: length 10, offset 8, size 5 reads 2.
  if (size > (uint64_t)length_ - offset) size = (size_t)((uint64_t)length_ - offset);
  return vlm::ReadAt(fd_, data, size, (int64_t)offset);
}

uint64_t FileBytes::NextData(uint64_t offset) const {
  return length_ < 0 ? offset : NextDataAt(fd_, offset, (uint64_t)length_);
}

size_t MemoryBytes::ReadAt(uint64_t offset, void* data, size_t size) const {
  if (offset >= size_) return 0;
  size_t n = size < size_ - offset ? size : (size_t)(size_ - offset);
  if (n) std::memcpy(data, data_ + offset, n);
  return n;
}

}  // namespace vlm
