#include "vlm/inplace_patch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "vlm/fileutil.h"

namespace vlm {

InPlacePatch::InPlacePatch(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ >= 0) length_ = (uint64_t)st.st_size;
}

InPlacePatch::~InPlacePatch() {
  if (fd_ >= 0) ::close(fd_);
}

size_t InPlacePatch::Read(uint64_t offset, void* data, size_t size) const {
  return fd_ < 0 ? 0 : ReadAt(fd_, data, size, (int64_t)offset);
}

void InPlacePatch::Write(uint64_t offset, std::vector<uint8_t> bytes) {
  changes_.push_back({offset, std::move(bytes), false, {}});
}

void InPlacePatch::SetLength(uint64_t length) { changes_.push_back({length, {}, true, {}}); }

void InPlacePatch::Flush() { changes_.push_back({0, {}, false, {}, true}); }

bool InPlacePatch::Perform(const Change& c) {
  if (c.flushes) return ::fsync(fd_) == 0;
  if (c.setsLength) return ::ftruncate(fd_, (off_t)c.offset) == 0;
  return WriteAllAt(fd_, c.bytes.data(), c.bytes.size(), (int64_t)c.offset);
}

bool InPlacePatch::Apply() {
  if (fd_ < 0) return false;
  // Everything that will be overwritten is read before the first change.
  for (Change& c : changes_) {
    if (c.flushes || c.offset >= length_) continue;
    // A shorter length cuts the bytes from the new end on.
    uint64_t covered = c.setsLength ? length_ - c.offset : std::min<uint64_t>(c.bytes.size(), length_ - c.offset);
    c.original.resize((size_t)covered);
    if (ReadAt(fd_, c.original.data(), c.original.size(), (int64_t)c.offset) != c.original.size()) return false;
  }
  for (size_t i = 0; i < changes_.size(); ++i) {
    if (!Perform(changes_[i])) {
      Restore(i + 1);
      return false;
    }
  }
  if (::fsync(fd_) != 0) {
    Restore(changes_.size());
    return false;
  }
  return true;
}

void InPlacePatch::Restore(size_t applied) {
  // Newest first, so a later change's bytes never cover an earlier one's
  // restored bytes; the length last, which also removes what writes added.
  for (size_t i = applied; i-- > 0;) {
    const Change& c = changes_[i];
    if (c.setsLength) (void)!::ftruncate(fd_, (off_t)length_);
    if (!c.original.empty()) WriteAllAt(fd_, c.original.data(), c.original.size(), (int64_t)c.offset);
  }
  (void)!::ftruncate(fd_, (off_t)length_);
  ::fsync(fd_);
}

}  // namespace vlm
