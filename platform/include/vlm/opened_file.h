// A file opened for one operation of a reader or writer and closed at the end of
// its scope, with the length it has while open. Opened for reading inside a
// read that holds the file (HeldReadFile), it is the held descriptor,
// borrowed: read it with positioned reads only.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "vlm/held_read_file.h"

namespace vlm {

class OpenedFile {
 public:
  OpenedFile(const std::string& path, int flags)
      : fd_((flags & O_ACCMODE) == O_RDONLY ? HeldDescriptorFor(path) : -1), owned_(fd_ < 0) {
    if (owned_) fd_ = ::open(path.c_str(), flags | O_CLOEXEC);
  }
  ~OpenedFile() {
    if (fd_ >= 0 && owned_) ::close(fd_);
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
  int fd_;
  bool owned_;
};

}  // namespace vlm
