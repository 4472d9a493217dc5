#include "vlm/inplace_patch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cstring>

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

InPlacePatch::InPlacePatch(WriteTarget& target) : target_(target) { Open(); }
InPlacePatch::InPlacePatch(const std::string& name) : target_(name) { Open(); }

void InPlacePatch::Open() {
  WriteTarget& target = target_.get();
  if (!target.ok()) {
    error_ = target.error();
    return;
  }
  fd_ = target.fd();
  struct stat st;
  if (::fstat(fd_, &st) != 0) {
    error_ = errno;
    fd_ = -1;
    return;
  }
  length_ = (uint64_t)st.st_size;
  mtime_ = st.st_mtim;
}

InPlacePatch::~InPlacePatch() = default;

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
  target_.get().NoteFailure(error_, changed_);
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

uint64_t InPlacePatch::NewStateChecksum(const std::vector<RecordRange>& extents, uint64_t* newLength) const {
  // The file as the changes leave it, over the stretches they write: the
  // original bytes (zeros past the old end), then each change in order.
  uint64_t length = length_;
  std::vector<std::vector<uint8_t>> after;
  for (const RecordRange& x : extents) {
    std::vector<uint8_t> b((size_t)x.length, 0);
    if (x.offset < length_) ReadAt(fd_, b.data(), (size_t)std::min<uint64_t>(x.length, length_ - x.offset), (int64_t)x.offset);
    after.push_back(std::move(b));
  }
  for (const Change& c : changes_) {
    if (c.flushes) continue;
    for (size_t i = 0; i < extents.size(); ++i) {
      const RecordRange& x = extents[i];
      if (c.setsLength) {
        // Cut bytes read as zeros once the file grows again.
        for (uint64_t at = std::max(c.offset, x.offset); at < x.offset + x.length; ++at) after[i][at - x.offset] = 0;
        continue;
      }
      const uint64_t from = std::max(c.offset, x.offset), to = std::min(c.offset + c.bytes.size(), x.offset + x.length);
      if (from < to) std::copy(c.bytes.begin() + (long)(from - c.offset), c.bytes.begin() + (long)(to - c.offset),
                               after[i].begin() + (long)(from - x.offset));
    }
    length = c.setsLength ? c.offset : std::max<uint64_t>(length, c.offset + c.bytes.size());
  }
  *newLength = length;
  auto read = [&](uint64_t at, uint8_t* out, size_t n) -> size_t {
    for (size_t i = 0; i < extents.size(); ++i)
      if (at >= extents[i].offset && at + n <= extents[i].offset + extents[i].length) {
        std::memcpy(out, after[i].data() + (at - extents[i].offset), n);
        return n;
      }
    return 0;
  };
  return StateChecksum(read, extents, length);
}

bool InPlacePatch::WriteUndoRecord() {
  WriteTarget& target = target_.get();
  FreshFile record = MakeFreshFileBeside(target);
  if (!record.ok()) return Fail(record.error);
  RecordPlan plan;
  plan.lengthToSet = length_;
  uint64_t at = 0;
  bool ok = true;
  for (const Change& c : changes_) {
    if (!c.flushes && !c.setsLength && !c.bytes.empty()) plan.extents.push_back({c.offset, c.bytes.size()});
    if (c.original.empty()) continue;
    ok = ok && WriteAllAt(record.fd, c.original.data(), c.original.size(), (int64_t)at);
    plan.ranges.push_back({c.offset, c.original.size()});
    at += c.original.size();
  }
  int err = errno;
  plan.newStateSum = NewStateChecksum(plan.extents, &plan.newLength);
  ok = ok && PublishRecord(record, target, plan, &err);
  return ok || Fail(err);
}

bool InPlacePatch::Apply() {
  error_ = 0;
  changed_ = false;
  if (fd_ < 0) return Fail(error_);
  if (changes_.empty()) return true;
  WriteTarget& lock = target_.get();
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
  if (recorded && !WriteUndoRecord()) return false;
  for (size_t i = 0; i < changes_.size(); ++i) {
    if (!Perform(changes_[i])) {
      int err = errno;
      if (Restore(i + 1) && recorded) RemoveRecord(lock);
      return Fail(err);
    }
  }
  if (::fsync(fd_) != 0) {
    int err = errno;
    if (Restore(changes_.size()) && recorded) RemoveRecord(lock);
    return Fail(err);
  }
  // The change is complete and flushed. Its record must go, durably, before
  // the write is done; when that fails the old bytes go back (the record,
  // should it stay, says the same), and the failure is the answer.
  if (recorded && !RemoveRecord(lock)) {
    int err = errno;
    Restore(changes_.size());
    return Fail(err);
  }
  lock.ExpectNow();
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
