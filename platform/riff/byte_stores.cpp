#include "byte_stores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "vlm/fileutil.h"
#include "vlm/held_read_file.h"

namespace vlm {
namespace {

class FileStore : public ByteStore {
 public:
  FileStore(int fd, bool owned, bool writable, uint64_t length)
      : fd_(fd), owned_(owned), writable_(writable), length_(length) {}
  ~FileStore() override {
    if (fd_ >= 0 && owned_) ::close(fd_);
  }

  int64_t ReadAt(uint64_t offset, void* data, size_t size) override {
    // Chunk walks read a header at a time: small reads come from a window
    // read ahead, so a file of many tiny chunks costs no system call each.
    // The window starts small (most files are read at a few places only)
    // and grows while the reads go on forwards.
    if (size <= kWindow / 4) {
      if (offset < windowAt_ || offset + size > windowAt_ + windowLength_) {
        bool onwards = windowLength_ > 0 && offset >= windowAt_ && offset <= windowAt_ + windowLength_;
        nextWindow_ = onwards ? std::min(nextWindow_ * 2, kWindow) : kFirstWindow;
        if (!window_) window_.reset(new uint8_t[kWindow]);
        windowLength_ = 0;
        int64_t got = ReadDirect(offset, window_.get(), std::max(nextWindow_, size));
        if (got < 0) return -1;
        windowLength_ = (size_t)got;
        windowAt_ = offset;
      }
      size_t n = offset - windowAt_ < windowLength_
                     ? std::min<size_t>(size, windowLength_ - (size_t)(offset - windowAt_))
                     : 0;
      if (n) std::memcpy(data, window_.get() + (offset - windowAt_), n);
      return (int64_t)n;
    }
    return ReadDirect(offset, data, size);
  }

  int64_t ReadDirect(uint64_t offset, void* data, size_t size) {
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
    windowLength_ = 0;
    if (!writable_ || !WriteAllAt(fd_, data, size, (int64_t)offset)) return false;
    length_ = std::max<uint64_t>(length_, offset + size);
    return true;
  }

  uint64_t Length() const override { return length_; }
  int Descriptor() const override { return fd_; }

  bool Close() override {
    bool ok = !writable_ || ::fsync(fd_) == 0;
    if (owned_ && ::close(fd_) != 0) ok = false;
    fd_ = -1;
    return ok;
  }

 private:
  static constexpr size_t kFirstWindow = 4 * 1024;
  static constexpr size_t kWindow = 64 * 1024;
  int fd_;
  bool owned_;  // not the read's held file, which stays its holder's
  bool writable_;
  uint64_t length_;
  // Not zero-filled: only the bytes read are ever looked at.
  std::unique_ptr<uint8_t[]> window_;
  size_t windowLength_ = 0;
  size_t nextWindow_ = kFirstWindow;
  uint64_t windowAt_ = 0;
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
  // Reading inside a read that holds the file, the held descriptor.
  const int held = writable ? -1 : HeldDescriptorFor(path);
  // Non-blocking, so that a named pipe given for a file cannot hang the open.
  int fd = held >= 0 ? held : ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (held < 0) ::close(fd);
    return nullptr;
  }
  return std::make_unique<FileStore>(fd, held < 0, writable, (uint64_t)st.st_size);
}

std::unique_ptr<ByteStore> BorrowFileStore(int fd) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  return std::make_unique<FileStore>(fd, false, false, (uint64_t)st.st_size);
}

std::unique_ptr<ByteStore> MakeMemoryStore(std::vector<uint8_t>* bytes) {
  return std::make_unique<MemoryStore>(bytes);
}

}  // namespace vlm
