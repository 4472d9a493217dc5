// A file's bytes, opened by name for the scope, as the object opens the file
// it hands to the probes and readers (a name that does not open reads as no
// regular file). For the tests and benchmarks that run a format directly.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "vlm/byte_source.h"

namespace vlmtest {

class FileOnDisk final : public vlm::ByteSource {
 public:
  explicit FileOnDisk(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)), bytes_(fd_) {}
  ~FileOnDisk() override {
    if (fd_ >= 0) ::close(fd_);
  }
  FileOnDisk(const FileOnDisk&) = delete;
  FileOnDisk& operator=(const FileOnDisk&) = delete;

  size_t ReadAt(uint64_t offset, void* data, size_t size) const override { return bytes_.ReadAt(offset, data, size); }
  int64_t Length() const override { return bytes_.Length(); }
  int Descriptor() const override { return bytes_.Descriptor(); }
  uint64_t NextData(uint64_t offset) const override { return bytes_.NextData(offset); }

 private:
  int fd_;
  vlm::FileBytes bytes_;
};

}  // namespace vlmtest
