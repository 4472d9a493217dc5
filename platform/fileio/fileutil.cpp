#include "vlm/fileutil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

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

bool IsReadOnly(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & S_IWUSR) == 0;
}

bool MakeWritable(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  if (st.st_mode & S_IWUSR) return true;
  return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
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

static std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

static std::string BaseOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a name leads to: a symbolic link is followed, so a rewrite
// replaces the file the link points at and the link stays a link.
static std::string ResolvedTarget(const std::string& path) {
  std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), std::free);
  return real ? std::string(real.get()) : path;
}

TempFileBeside::TempFileBeside(const std::string& original) : original_(ResolvedTarget(original)) {
  struct stat st;
  if (::stat(original_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  originalIno_ = st.st_ino;
  originalDev_ = st.st_dev;
  // A hidden, unique name in the same directory, so the rename stays on one
  // file system and never meets a file of the user's.
  std::string base = BaseOf(original_);
  if (base.size() > 200) base.resize(200);
  std::string pattern = DirectoryOf(original_) + "/." + base + ".vlmtmp-XXXXXX";
  std::string buf = pattern;
  int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return;
  fd_ = fd;
  temp_ = buf;
  ::fchmod(fd_, st.st_mode & 07777);
}

TempFileBeside::~TempFileBeside() { Abort(); }

void TempFileBeside::Abort() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
  }
}

bool TempFileBeside::Write(const void* data, size_t size) {
  if (fd_ < 0) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= (size_t)n;
    written_ += n;
  }
  StartWriteback();
  return true;
}

bool TempFileBeside::CopyFrom(int srcFd, int64_t offset, int64_t size) {
  if (fd_ < 0 || size < 0) return false;
  // The kernel copies without a trip through our memory; file systems that
  // cannot (or older kernels) fall back to reading and writing.
  bool kernelCopy = true;
  while (size > 0 && kernelCopy) {
    loff_t in = (loff_t)offset;
    size_t want = size < (int64_t)kCopyStep ? (size_t)size : kCopyStep;
    ssize_t n = ::copy_file_range(srcFd, &in, fd_, nullptr, want, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
      kernelCopy = false;
      break;
    }
    if (n <= 0) return false;  // a short source or a failed write
    offset += n;
    size -= n;
    written_ += n;
    StartWriteback();
  }
  if (size == 0) return true;
  static constexpr size_t kChunk = 1 << 20;
  std::unique_ptr<char[]> buf(new (std::nothrow) char[kChunk]);
  if (!buf) return false;
  while (size > 0) {
    size_t want = size < (int64_t)kChunk ? (size_t)size : kChunk;
    size_t got = ReadAt(srcFd, buf.get(), want, offset);
    if (got != want) return false;
    if (!Write(buf.get(), got)) return false;
    offset += (int64_t)got;
    size -= (int64_t)got;
  }
  return true;
}

void TempFileBeside::StartWriteback() {
  // Hands what is written so far to the disk in the background, so the flush
  // before the rename waits only for the last stretch.
  if (written_ - writebackFrom_ >= (int64_t)kCopyStep) {
    ::sync_file_range(fd_, writebackFrom_, written_ - writebackFrom_, SYNC_FILE_RANGE_WRITE);
    writebackFrom_ = written_;
  }
}

bool TempFileBeside::Commit() {
  if (fd_ < 0) return false;
  struct stat st;
  if (::stat(original_.c_str(), &st) != 0 || st.st_ino != originalIno_ || st.st_dev != originalDev_) {
    Abort();
    return false;
  }
  if (::fchmod(fd_, st.st_mode & 07777) != 0 || ::fsync(fd_) != 0) {
    Abort();
    return false;
  }
  // The owner and group stay ours; copying them needs privileges a user lacks.
  if (::fchown(fd_, st.st_uid, st.st_gid) != 0) { /* best effort */ }
  if (::close(fd_) != 0) {
    fd_ = -1;
    ::unlink(temp_.c_str());
    return false;
  }
  fd_ = -1;
  if (::rename(temp_.c_str(), original_.c_str()) != 0) {
    ::unlink(temp_.c_str());
    return false;
  }
  return true;
}

}  // namespace vlm
