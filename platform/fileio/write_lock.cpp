#include "vlm/write_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "vlm/path_parts.h"
#include "vlm/fresh_file.h"
#include "vlm/undo_record.h"

namespace vlm {
namespace {

thread_local FileWriteLock* tInnermost = nullptr;

}  // namespace

FileSnapshot SnapshotOf(const struct stat& st) {
  FileSnapshot s;
  if (!S_ISREG(st.st_mode)) return s;
  s.dev = (uint64_t)st.st_dev;
  s.ino = (uint64_t)st.st_ino;
  s.size = (int64_t)st.st_size;
  s.mtimeNs = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

FileSnapshot SnapshotOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return SnapshotOf(st);
}

FileSnapshot SnapshotOf(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return {};
  return SnapshotOf(st);
}

FileWriteLock::FileWriteLock(const std::string& path) : path_(ResolvedTarget(path)) {
  // A writer that replaces the file makes us wait on the old one; when we
  // get its lock the path names another file, whose lock we need instead.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      error_ = errno;
      return;
    }
    FileSnapshot mine = SnapshotOf(fd);
    if (!mine.exists()) {
      ::close(fd);
      error_ = EINVAL;  // not a regular file
      return;
    }
    int r;
    do r = ::flock(fd, LOCK_EX);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
      error_ = errno;
      ::close(fd);
      return;
    }
    FileSnapshot named = SnapshotOf(path_);
    mine = SnapshotOf(fd);
    if (!named.SameFile(mine)) {
      ::close(fd);
      if (!named.exists()) {
        error_ = ENOENT;
        return;
      }
      continue;
    }
    fd_ = fd;
  }
  if (fd_ < 0) {
    error_ = EBUSY;
    return;
  }
  // A write that was killed part-way is undone before anything else is
  // done. Nothing after this may fail: the lock must be released by our
  // destructor, so the constructor cannot end in an exception from here on.
  try {
    RecoverInterruptedWrite(*this);
    // And what a rewrite killed between naming its file and renaming it
    // left: with the lock ours, no writer of this file is at work.
    RemoveStaleTempFiles(path_, true);
  } catch (...) {
    // Out of memory: the record stays for the next one.
  }
  expected_ = SnapshotOf(fd_);
  outer_ = tInnermost;
  tInnermost = this;
}

FileWriteLock::~FileWriteLock() {
  if (fd_ < 0) return;
  // Locks end in the reverse order they were taken.
  if (tInnermost == this) tInnermost = outer_;
  ::close(fd_);  // closing the last descriptor releases the lock
}

bool FileWriteLock::Unchanged() const {
  FileSnapshot now = SnapshotOf(path_);
  return now == expected_;
}

void FileWriteLock::Expect(const FileSnapshot& now) { expected_ = now; }

void FileWriteLock::NoteFailure(int error, bool changed, std::string keptCopy) {
  failure_.failed = true;
  failure_.error = error;
  failure_.changed = changed;
  failure_.keptCopy = std::move(keptCopy);
}

void FileWriteLock::MoveTo(int lockedFd) {
  int fd = ::fcntl(lockedFd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return;  // the old lock stays; the next writer then waits on a dead inode and reopens
  ::close(fd_);
  fd_ = fd;
  expected_ = SnapshotOf(fd_);
}

FileWriteLock* FileWriteLock::Held(uint64_t dev, uint64_t ino) {
  for (FileWriteLock* l = tInnermost; l; l = l->outer_) {
    FileSnapshot s = SnapshotOf(l->fd_);
    if (s.dev == dev && s.ino == ino) return l;
  }
  return nullptr;
}

FileWriteLock* FileWriteLock::Held(const std::string& path) {
  FileSnapshot s = SnapshotOf(path);
  return s.exists() ? Held(s.dev, s.ino) : nullptr;
}

WriteLockScope::WriteLockScope(const std::string& path) {
  lock_ = FileWriteLock::Held(path);
  if (lock_) return;
  owned_.emplace(path);
  lock_ = &*owned_;
}

WriteLockScope::~WriteLockScope() = default;

}  // namespace vlm
