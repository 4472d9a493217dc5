#include "mpeg/file_window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "vlm/fileutil.h"

namespace vlm {

FileWindow::FileWindow(const std::string& path, size_t window) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  struct stat st;
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = (int64_t)st.st_size;
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  // Never more memory than the file could fill.
  capacity_ = std::max<size_t>(1, (size_t)std::min<int64_t>((int64_t)window, std::max<int64_t>(size_, 1)));
}

FileWindow::~FileWindow() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileWindow::Refill(int64_t offset) {
  if (!buffer_) buffer_.reset(new uint8_t[capacity_]);
  start_ = offset;
  filled_ = vlm::ReadAt(fd_, buffer_.get(), capacity_, offset);
  return filled_ > 0;
}

size_t FileWindow::ReadOutsideWindow(int64_t offset, void* out, size_t n) {
  if (fd_ < 0 || offset < 0 || n == 0) return 0;
  if (n > capacity_) return vlm::ReadAt(fd_, out, n, offset);
  bool inside = offset >= start_ && (uint64_t)(offset - start_) + n <= filled_;
  if (!inside && !Refill(offset)) return 0;
  size_t from = (size_t)(offset - start_);
  size_t got = std::min(n, filled_ - from);
  std::memcpy(out, buffer_.get() + from, got);
  return got;
}

}  // namespace vlm
