#include "vlm/fileutil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vlm {

int64_t FileLength(const std::string& path) {
  // Non-blocking, so that a named pipe cannot hold the caller; only regular
  // files have a length to give.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  int64_t len = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) len = (int64_t)st.st_size;
  ::close(fd);
  return len;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool WriteAllAt(int fd, const void* data, size_t size, int64_t offset) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::pwrite(fd, p, size, (off_t)offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= (size_t)n;
    offset += n;
  }
  return true;
}

// Returns fewer than size bytes at end of file or on an error, so callers compare the count.
size_t ReadAt(int fd, void* data, size_t size, int64_t offset) {
  char* p = static_cast<char*>(data);
  size_t total = 0;
  while (total < size) {
    ssize_t n = ::pread(fd, p + total, size - total, (off_t)(offset + (int64_t)total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += (size_t)n;
  }
  return total;
}

uint64_t NextDataAt(int fd, uint64_t offset, uint64_t length) {
  if (fd < 0) return offset;
  off_t d = ::lseek(fd, (off_t)offset, SEEK_DATA);
  // No data behind the offset (ENXIO) means a hole to the end.
  if (d < 0) return errno == ENXIO ? std::max<uint64_t>(offset, length) : offset;
  return std::max<uint64_t>(offset, (uint64_t)d);
}

}  // namespace vlm
