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

// Chunk walks read a header at a time: small reads come from a window read
// ahead, so a file of many tiny chunks costs no read each. The window starts
// small (most files are read at a few places only) and grows while the
// reads go on forwards.
class WindowedStore : public ByteStore {
 public:
  int64_t ReadAt(uint64_t offset, void* data, size_t size) override {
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

 protected:
  // Bytes read (fewer at the end), or -1 on an I/O error.
  virtual int64_t ReadDirect(uint64_t offset, void* data, size_t size) = 0;
  // After a write, what the window holds may be stale.
  void ForgetWindow() { windowLength_ = 0; }

 private:
  static constexpr size_t kFirstWindow = 4 * 1024;
  static constexpr size_t kWindow = 64 * 1024;
  // Not zero-filled: only the bytes read are ever looked at.
  std::unique_ptr<uint8_t[]> window_;
  size_t windowLength_ = 0;
  size_t nextWindow_ = kFirstWindow;
  uint64_t windowAt_ = 0;
};

// A file this store opened by name, for reading and writing.
class FileStore final : public WindowedStore {
 public:
  FileStore(int fd, bool writable, uint64_t length) : fd_(fd), writable_(writable), length_(length) {}
  ~FileStore() override {
    if (fd_ >= 0) ::close(fd_);
  }

  int Descriptor() const override { return fd_; }

  bool WriteAt(uint64_t offset, const void* data, size_t size) override {
    ForgetWindow();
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
  int64_t ReadDirect(uint64_t offset, void* data, size_t size) override {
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

  int fd_;
  bool writable_;
  uint64_t length_;
};

// The bytes of a read, which stay their owner's: read only.
class SourceStore : public WindowedStore {
 public:
  explicit SourceStore(const ByteSource& source) : source_(source) {}

  int Descriptor() const override { return source_.Descriptor(); }
  bool WriteAt(uint64_t, const void*, size_t) override { return false; }
  uint64_t Length() const override { return source_.size(); }
  bool Close() override { return true; }

 private:
  int64_t ReadDirect(uint64_t offset, void* data, size_t size) override {
    return (int64_t)source_.ReadAt(offset, data, size);
  }

  const ByteSource& source_;
};

// A descriptor's bytes (a write target's), read only; the descriptor stays
// its owner's.
struct DescriptorBytes {
  explicit DescriptorBytes(int fd) : bytes(fd) {}
  FileBytes bytes;
};
class DescriptorStore final : private DescriptorBytes, public SourceStore {
 public:
  explicit DescriptorStore(int fd) : DescriptorBytes(fd), SourceStore(bytes) {}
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

std::unique_ptr<ByteStore> MakeSourceStore(const ByteSource& source) {
  if (source.Length() < 0) return nullptr;
  return std::make_unique<SourceStore>(source);
}

std::unique_ptr<ByteStore> BorrowFileStore(int fd) {
  if (FileBytes(fd).Length() < 0) return nullptr;
  return std::make_unique<DescriptorStore>(fd);
}

std::unique_ptr<ByteStore> MakeMemoryStore(std::vector<uint8_t>* bytes) {
  return std::make_unique<MemoryStore>(bytes);
}

}  // namespace vlm
