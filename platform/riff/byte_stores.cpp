#include "byte_stores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "vlm/fileutil.h"

namespace vlm {
namespace {

class FileStore : public ByteStore {
 public:
  FileStore(int fd, bool writable, uint64_t length) : fd_(fd), writable_(writable), length_(length) {}
  ~FileStore() override {
    if (fd_ >= 0) ::close(fd_);
  }

  int64_t ReadAt(uint64_t offset, void* data, size_t size) override {
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::pread(fd_, static_cast<uint8_t*>(data) + done, size - done, (off_t)(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (n == 0) break;
      done += (size_t)n;
    }
    return (int64_t)done;
  }

  bool WriteAt(uint64_t offset, const void* data, size_t size) override {
    if (!writable_ || !WriteAllAt(fd_, data, size, (int64_t)offset)) return false;
    length_ = std::max<uint64_t>(length_, offset + size);
    return true;
  }

  uint64_t Length() const override { return length_; }

  bool Close() override {
    bool ok = !writable_ || ::fsync(fd_) == 0;
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
  bool writable_;
  uint64_t length_;
};

class MemoryStore : public ByteStore {
 public:
  explicit MemoryStore(std::vector<uint8_t>* bytes) : bytes_(bytes) {}

  int64_t ReadAt(uint64_t offset, void* data, size_t size) override {
    if (offset >= bytes_->size()) return 0;
    size_t n = (size_t)std::min<uint64_t>(size, bytes_->size() - offset);
    std::memcpy(data, bytes_->data() + offset, n);
    return (int64_t)n;
  }

  bool WriteAt(uint64_t offset, const void* data, size_t size) override {
    if (offset + size > bytes_->size()) bytes_->resize((size_t)(offset + size));
    if (size) std::memcpy(bytes_->data() + offset, data, size);
    return true;
  }

  uint64_t Length() const override { return bytes_->size(); }
  bool Close() override { return true; }

 private:
  std::vector<uint8_t>* bytes_;
};

}  // namespace

std::unique_ptr<ByteStore> OpenFileStore(const std::string& path, bool writable) {
  // Non-blocking, so that a named pipe given for a file cannot hang the open.
  int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FileStore>(fd, writable, (uint64_t)st.st_size);
}

std::unique_ptr<ByteStore> MakeMemoryStore(std::vector<uint8_t>* bytes) {
  return std::make_unique<MemoryStore>(bytes);
}

}  // namespace vlm
