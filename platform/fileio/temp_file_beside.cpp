#include "vlm/temp_file_beside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

#include "fileio/file_attributes.h"
#include "vlm/fileutil.h"
#include "vlm/undo_record.h"

namespace vlm {

TempFileBeside::TempFileBeside(WriteTarget& target) : target_(target) { Open(); }
TempFileBeside::TempFileBeside(const std::string& name) : target_(name) { Open(); }

void TempFileBeside::Open() {
  WriteTarget& target = target_.get();
  // The target is open for writing: the caller may write the file, and a
  // rename over it hands no one else's file to the caller.
  if (!target.ok()) {
    Note(target.error());
    return;
  }
  file_ = MakeFreshFileBeside(target);
  if (!file_.ok()) Note(file_.error);
}

TempFileBeside::~TempFileBeside() { Abort(); }

void TempFileBeside::Abort() { DiscardFreshFile(file_); }

bool TempFileBeside::Note(int err) {
  error_ = err ? err : EIO;
  target_.get().NoteFailure(error_, changed_, keptCopy_);
  return false;
}

bool TempFileBeside::Fail(int err) {
  Note(err);
  Abort();
  return false;
}

bool TempFileBeside::Write(const void* data, size_t size) {
  if (!ok()) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(file_.fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Note(n < 0 ? errno : EIO);
    p += n;
    size -= (size_t)n;
    written_ += n;
  }
  StartWriteback();
  return true;
}

bool TempFileBeside::CopyFrom(int srcFd, int64_t offset, int64_t size) {
  if (!ok() || size < 0) return false;
  // The kernel copies without a trip through our memory; file systems that
  // cannot (or older kernels) fall back to reading and writing.
  bool kernelCopy = true;
  while (size > 0 && kernelCopy) {
    loff_t in = (loff_t)offset;
    size_t want = size < (int64_t)kCopyStep ? (size_t)size : kCopyStep;
    ssize_t n = ::copy_file_range(srcFd, &in, file_.fd, nullptr, want, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
      kernelCopy = false;
      break;
    }
    if (n <= 0) return Note(n < 0 ? errno : EIO);  // a short source or a failed write
    offset += n;
    size -= n;
    written_ += n;
    StartWriteback();
  }
  if (size == 0) return true;
  static constexpr size_t kChunk = 1 << 20;
  std::unique_ptr<char[]> buf(new (std::nothrow) char[kChunk]);
  if (!buf) return Note(ENOMEM);
  while (size > 0) {
    size_t want = size < (int64_t)kChunk ? (size_t)size : kChunk;
    size_t got = ReadAt(srcFd, buf.get(), want, offset);
    if (got != want) return Note(errno ? errno : EIO);
    if (!Write(buf.get(), got)) return false;
    offset += (int64_t)got;
    size -= (int64_t)got;
  }
  return true;
}

void TempFileBeside::StartWriteback() {
  // Hands what is written so far to the disk in the background, so the flush
  // before the rename waits only for the last stretch.
  if (written_ - writebackFrom_ >= (int64_t)kWritebackStep) {
    ::sync_file_range(file_.fd, writebackFrom_, written_ - writebackFrom_, SYNC_FILE_RANGE_WRITE);
    writebackFrom_ = written_;
  }
}

bool TempFileBeside::Commit() {
  error_ = 0;
  changed_ = false;
  if (!ok()) return Fail(EBADF);
  WriteTarget& target = target_.get();
  // Someone who does not take the lock (a shell's >>, an editor, a rename)
  // changed the original since the write began: our copy is of old bytes.
  auto changedMeanwhile = [&] {
    changed_ = true;
    return Fail(0);
  };
  if (!target.Unchanged()) return changedMeanwhile();
  struct stat st;
  if (::fstat(target.fd(), &st) != 0) return Fail(errno);
  // A new file can stand in for the original only when it can be the same
  // file in every respect; otherwise the new bytes go into the original.
  bool replaceable = st.st_nlink == 1 && GiveSameAttributes(target.fd(), file_.fd);
  // One flush makes the content and the attributes given above durable
  // together, before the file can take the original's name.
  if (::fsync(file_.fd) != 0) return Fail(errno);
  // The flush can take long; the last look at the original is after it.
  if (!target.Unchanged()) return changedMeanwhile();
  return replaceable ? ReplaceByRename() : CopyIntoOriginal();
}

bool TempFileBeside::ReplaceByRename() {
  WriteTarget& target = target_.get();
  const bool named = ReplaceTarget(file_, target);
  // The rename may have happened and only the directory's flush failed: the
  // file is new then, but not yet safe from a power cut, which is said.
  if (file_.placed) target.Replaced(file_.fd);
  if (!named) return Fail(file_.error);
  // Our file is locked already, so whoever waited on the old one's lock
  // finds the name moved on and waits for ours.
  target.NoteSuccess();
  Abort();  // only closes: the file has its final name
  return true;
}

bool TempFileBeside::CopyIntoOriginal() {
  WriteTarget& target = target_.get();
  // The flushed copy becomes the record that completes the file if we are
  // killed part-way through writing it into the original.
  int err = 0;
  keptCopy_ = target.name() + " (" + RecordLeafFor(target.leaf(), target.expected().ino) + ")";
  static constexpr size_t kChunk = 1 << 20;
  std::unique_ptr<char[]> buf(new (std::nothrow) char[kChunk]);
  if (!buf) return Fail(ENOMEM);
  RecordPlan plan;
  plan.kind = RecordKind::Forward;
  plan.lengthToSet = plan.newLength = (uint64_t)written_;
  plan.ranges = {{0, (uint64_t)written_}};
  if (!PublishRecord(file_, target, plan, &err)) {
    keptCopy_.clear();
    return Fail(err);
  }
  const int out = target.fd();
  bool ok = true;
  for (int64_t at = 0; ok && at < written_;) {
    size_t want = (size_t)std::min<int64_t>((int64_t)kChunk, written_ - at);
    ok = ReadAt(file_.fd, buf.get(), want, at) == want && WriteAllAt(out, buf.get(), want, at);
    at += (int64_t)want;
  }
  ok = ok && ::ftruncate(out, (off_t)written_) == 0 && ::fsync(out) == 0;
  err = errno ? errno : EIO;
  if (!ok) {
    // The original may be part old, part new now: the record stays, and
    // says where the whole new content is.
    ::close(file_.fd);
    file_.fd = -1;
    return Note(err);
  }
  target.ExpectNow();
  // Complete and flushed: a record that stayed would only complete it again.
  RemoveRecord(target);
  keptCopy_.clear();
  target.NoteSuccess();
  Abort();
  return true;
}

}  // namespace vlm
