/*
 * Reads and writes byte streams over files and memory. The file source refills one buffer and
 * serves reads from it; the file sink gathers small blocks and passes them on in order. The user
 * of the sink must call Flush at the end, since nothing here writes the last gathered bytes by
 * itself.
 */
#include "ogg/byte_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace vlm {

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

long FileSource::Read(void* data, size_t size) {
  if (fd_ < 0) return -1;
  if (start_ == end_) {
    if (!buffer_) buffer_.reset(new (std::nothrow) char[kBufferSize]);
    if (!buffer_) return -1;
    ssize_t n;
    // A signal may interrupt the read before any byte has come; that is no error, so it is tried
    // again.
    do n = ::read(fd_, buffer_.get(), kBufferSize);
    while (n < 0 && errno == EINTR);
    if (n < 0) return -1;
    start_ = 0;
    end_ = (size_t)n;
  }
  // May be less than asked for before the end of the file: with 10 bytes left in the buffer, a
  // read of 100 gives 10. Callers have to loop until 0.
  size_t n = end_ - start_ < size ? end_ - start_ : size;
  std::memcpy(data, buffer_.get() + start_, n);
  start_ += n;
  return (long)n;
}

long MemorySource::Read(void* data, size_t size) {
  size_t n = size_ - position_ < size ? size_ - position_ : size;
  if (n) std::memcpy(data, data_ + position_, n);
  position_ += n;
  return (long)n;
}

bool MemorySink::Write(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
  return true;
}

bool TempFileSink::Write(const void* data, size_t size) {
  if (failed_) return false;
  // Gathered bytes go out before a large block is written directly, which keeps the order. With
  // 200 KiB pending, a block of 100 KiB passes the 256 KiB limit and flushes first.
  if (pending_.size() + size > kGather && !Flush()) return false;
  if (size >= kGather) {
    failed_ = !file_.Write(data, size);
    return !failed_;
  }
  const uint8_t* p = static_cast<const uint8_t*>(data);
  pending_.insert(pending_.end(), p, p + size);
  return true;
}

bool TempFileSink::Flush() {
  // After a failure nothing more is written, and the sink goes on reporting false.
  if (!failed_ && !pending_.empty()) failed_ = !file_.Write(pending_.data(), pending_.size());
  pending_.clear();
  return !failed_;
}

}  // namespace vlm
