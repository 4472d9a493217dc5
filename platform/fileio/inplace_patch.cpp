#include "vlm/inplace_patch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "vlm/fresh_file.h"
#include "vlm/undo_record.h"
#include "vlm/fileutil.h"

namespace vlm {
namespace {

// One write that stays inside one page of the page cache is never seen
// half done by another process, even when ours is killed during it.
constexpr uint64_t kPage = 4096;

// Narrows a change to the stretch where its bytes differ from the file's
// (its original bytes, as read): a writer that hands over a whole block of
// which a few bytes change then writes those alone, often inside one page.
void TrimToDifference(uint64_t& offset, std::vector<uint8_t>& bytes, std::vector<uint8_t>& original) {
  size_t same = 0;
  while (same < original.size() && bytes[same] == original[same]) ++same;
  size_t sameAtEnd = 0;  // only where the change lies wholly inside the file
  if (original.size() == bytes.size())
    while (sameAtEnd < bytes.size() - same && bytes.rbegin()[(long)sameAtEnd] == original.rbegin()[(long)sameAtEnd])
      ++sameAtEnd;
  bytes.erase(bytes.end() - (long)sameAtEnd, bytes.end());
  bytes.erase(bytes.begin(), bytes.begin() + (long)same);
  original.erase(original.end() - (long)sameAtEnd, original.end());
  original.erase(original.begin(), original.begin() + (long)same);
  offset += same;
}

}  // namespace

InPlacePatch::InPlacePatch(const std::string& path) : lock_(path) {
  if (!lock_.get()->ok()) {
    error_ = lock_.get()->error();
    return;
  }
  path_ = lock_.get()->path();
  fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) {
    Fail(errno);
    return;
  }
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = errno ? errno : EINVAL;
    ::close(fd_);
    fd_ = -1;
    return;
  }
  length_ = (uint64_t)st.st_size;
  mtime_ = st.st_mtim;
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

bool InPlacePatch::Fail(int err) {
  error_ = err ? err : EIO;
  if (FileWriteLock* lock = lock_.get()) lock->NoteFailure(error_, changed_);
  return false;
}

bool InPlacePatch::Perform(const Change& c) {
  if (c.flushes) return ::fsync(fd_) == 0;
  if (c.setsLength) return ::ftruncate(fd_, (off_t)c.offset) == 0;
  return WriteAllAt(fd_, c.bytes.data(), c.bytes.size(), (int64_t)c.offset);
}

bool InPlacePatch::NeedsUndoRecord() const {
  // A writer that orders its steps with flush points keeps the file whole at
  // each of them by itself.
  for (const Change& c : changes_)
    if (c.flushes) return false;
  if (changes_.size() != 1) return true;
  const Change& c = changes_[0];
  if (c.setsLength || c.bytes.empty()) return c.setsLength;
  uint64_t last = c.offset + c.bytes.size() - 1;
  return last >= length_ || c.offset / kPage != last / kPage;
}

bool InPlacePatch::WriteUndoRecord() {
  FreshFile record = MakeFreshFileBeside(path_);
  if (!record.ok()) return Fail(record.error);
  std::vector<RecordRange> ranges;
  uint64_t at = 0;
  bool ok = true;
  for (const Change& c : changes_) {
    if (c.original.empty()) continue;
    ok = ok && WriteAllAt(record.fd, c.original.data(), c.original.size(), (int64_t)at);
    ranges.push_back({c.offset, c.original.size()});
    at += c.original.size();
  }
  int err = errno;
  ok = ok && PublishRecord(record, path_, SnapshotOf(fd_), length_, ranges, &err);
  return ok || Fail(err);
}

bool InPlacePatch::Apply() {
  error_ = 0;
  changed_ = false;
  if (fd_ < 0) return Fail(error_);
  if (changes_.empty()) return true;
  FileWriteLock& lock = *lock_.get();
  // Someone who does not take the lock (a shell's >>, an editor) changed the
  // file since the write began: our changes were made for other bytes.
  if (!lock.Unchanged()) {
    changed_ = true;
    return Fail(0);
  }
  // Everything that will be overwritten is read before the first change.
  for (Change& c : changes_) {
    if (c.flushes || c.offset >= length_) continue;
    // A shorter length cuts the bytes from the new end on.
    uint64_t covered = c.setsLength ? length_ - c.offset : std::min<uint64_t>(c.bytes.size(), length_ - c.offset);
    c.original.resize((size_t)covered);
    if (ReadAt(fd_, c.original.data(), c.original.size(), (int64_t)c.offset) != c.original.size())
      return Fail(errno);
  }
  // With one change, its original bytes are the file's as the change finds
  // them; with more, a later change may cover what an earlier one wrote.
  if (changes_.size() == 1 && !changes_[0].setsLength && !changes_[0].flushes)
    TrimToDifference(changes_[0].offset, changes_[0].bytes, changes_[0].original);
  const bool recorded = NeedsUndoRecord();
  // Everything that allocates comes before the first change.
  const std::string record = recorded ? RecordPathFor(path_, lock.expected().ino) : std::string();
  if (recorded && !WriteUndoRecord()) return false;
  for (size_t i = 0; i < changes_.size(); ++i) {
    if (!Perform(changes_[i])) {
      int err = errno;
      if (Restore(i + 1) && recorded) RemoveRecord(record);
      return Fail(err);
    }
  }
  if (::fsync(fd_) != 0) {
    int err = errno;
    if (Restore(changes_.size()) && recorded) RemoveRecord(record);
    return Fail(err);
  }
  if (recorded) RemoveRecord(record);
  lock.Expect(SnapshotOf(fd_));
  lock.NoteSuccess();
  return true;
}

bool InPlacePatch::Restore(size_t applied) {
  // Newest first, so a later change's bytes never cover an earlier one's
  // restored bytes; the length last, which also removes what writes added.
  bool ok = true;
  for (size_t i = applied; i-- > 0;) {
    const Change& c = changes_[i];
    if (c.setsLength) ok = ::ftruncate(fd_, (off_t)length_) == 0 && ok;
    if (!c.original.empty()) ok = WriteAllAt(fd_, c.original.data(), c.original.size(), (int64_t)c.offset) && ok;
  }
  ok = ::ftruncate(fd_, (off_t)length_) == 0 && ok;
  ok = ::fsync(fd_) == 0 && ok;
  // The bytes are the old ones again, and so is the time they last changed:
  // a host that read the file before may still write it.
  const struct timespec times[2] = {{0, UTIME_OMIT}, mtime_};
  ::futimens(fd_, times);
  return ok;
}

}  // namespace vlm
