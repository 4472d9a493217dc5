// A file opened for one operation and closed at the end of its scope, with
// the length it has while open.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace vlm {

class OpenedFile {
 public:
  OpenedFile(const std::string& path, int flags) : fd_(::open(path.c_str(), flags | O_CLOEXEC)) {}
  // Takes over a descriptor opened elsewhere (-1: none).
  static OpenedFile Adopt(int fd) { return OpenedFile(fd); }
  ~OpenedFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The length of a regular file, -1 for anything else.
  int64_t Length() const {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return (int64_t)st.st_size;
  }

 private:
  explicit OpenedFile(int fd) : fd_(fd) {}

  int fd_;
};

}  // namespace vlm
