#include "vlm/fresh_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vlm/pending_temp_files.h"
#include "vlm/write_target.h"

namespace vlm {
namespace {

void LockExclusive(int fd) {
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
}

void NoteName(FreshFile& f) { f.pendingSlot = NotePendingTempFile(f.dirFd, f.name.c_str()); }
void ForgetName(FreshFile& f) noexcept {
  ForgetPendingTempFile(f.pendingSlot);
  f.pendingSlot = -1;
  f.name.clear();
}

// Removes a leftover of ours under a temporary name: only a regular file
// the caller owns (the held lock says no writer of it is at work); a name
// like it that someone else made is theirs, and stays.
bool RemoveOwnLeftover(int dirFd, const std::string& temp) {
  struct stat st;
  if (::fstatat(dirFd, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && ::unlinkat(dirFd, temp.c_str(), 0) == 0;
}

// Links an unnamed file under the temporary name (one a killed write of
// this target may have left).
bool LinkUnderTempName(FreshFile& f, const std::string& temp) {
  char proc[40];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", f.fd);
  for (int attempt = 0; attempt < 2; ++attempt) {
    f.name = temp;  // named before the link, so nothing can fail between the two
    if (::linkat(AT_FDCWD, proc, f.dirFd, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      NoteName(f);
      return true;
    }
    f.name.clear();
    f.error = errno;
    if (errno != EEXIST || !RemoveOwnLeftover(f.dirFd, temp)) return false;
  }
  return false;
}

}  // namespace

FreshFile::FreshFile(FreshFile&& o) noexcept
    : fd(o.fd), dirFd(o.dirFd), name(std::move(o.name)), error(o.error), pendingSlot(o.pendingSlot), placed(o.placed) {
  o.fd = -1;
  o.name.clear();
  o.pendingSlot = -1;
}

FreshFile& FreshFile::operator=(FreshFile&& o) noexcept {
  if (this != &o) {
    DiscardFreshFile(*this);
    fd = o.fd;
    dirFd = o.dirFd;
    name = std::move(o.name);
    error = o.error;
    pendingSlot = o.pendingSlot;
    placed = o.placed;
    o.fd = -1;
    o.name.clear();
    o.pendingSlot = -1;
  }
  return *this;
}

FreshFile::~FreshFile() { DiscardFreshFile(*this); }

std::string TempLeafOf(const std::string& leaf, uint64_t ino) {
  // Cut so the whole name stays within the 255 bytes a directory entry holds.
  char suffix[40];
  std::snprintf(suffix, sizeof suffix, ".vlmtmp-%llx", (unsigned long long)ino);
  return "." + leaf.substr(0, 200) + suffix;
}

static std::string OwnTempLeaf(const WriteTarget& target) { return TempLeafOf(target.leaf(), target.expected().ino); }

FreshFile MakeFreshFileBeside(const WriteTarget& target) {
  FreshFile f;
  f.dirFd = target.dirFd();
  f.fd = ::openat(f.dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (f.fd < 0) {
    // Only a file system without unnamed files gets a named one; any other
    // refusal (no permission, no space) is the answer.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT && errno != EINVAL) {
      f.error = errno;
      return f;
    }
    const std::string temp = OwnTempLeaf(target);
    RemoveOwnLeftover(f.dirFd, temp);
    f.fd = ::openat(f.dirFd, temp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (f.fd < 0) {
      f.error = errno;
      return f;
    }
    f.name = temp;
    NoteName(f);
  }
  LockExclusive(f.fd);
  return f;
}

bool GiveFinalName(FreshFile& f, const WriteTarget& target, const std::string& finalLeaf) {
  if (f.fd < 0) return false;
  if (f.name.empty() && !LinkUnderTempName(f, OwnTempLeaf(target))) return false;
  if (::renameat(f.dirFd, f.name.c_str(), f.dirFd, finalLeaf.c_str()) != 0) {
    f.error = errno;
    return false;
  }
  ForgetName(f);
  f.placed = true;
  if (!FlushDirectory(f.dirFd)) {
    f.error = errno;
    return false;
  }
  return true;
}

bool ReplaceTarget(FreshFile& f, const WriteTarget& target) {
  if (f.fd < 0) return false;
  // Named after the new file's inode: if we are killed once the names are
  // exchanged, the old file is left under the name the next write of the
  // new one removes.
  struct stat mine;
  if (::fstat(f.fd, &mine) != 0) {
    f.error = errno;
    return false;
  }
  if (f.name.empty() && !LinkUnderTempName(f, TempLeafOf(target.leaf(), mine.st_ino))) return false;
  const char* leaf = target.leaf().c_str();
  if (::renameat2(f.dirFd, f.name.c_str(), f.dirFd, leaf, RENAME_EXCHANGE) != 0) {
    // A file system that cannot exchange names replaces the old one.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
      f.error = errno;
      return false;
    }
    if (::renameat(f.dirFd, f.name.c_str(), f.dirFd, leaf) != 0) {
      f.error = errno;
      return false;
    }
    ForgetName(f);
    f.placed = true;
    if (FlushDirectory(f.dirFd)) return true;
    f.error = errno;
    return false;
  }
  const bool flushed = FlushDirectory(f.dirFd);
  const int err = errno;
  // Until the directory is on the disk the exchange may not be: the
  // original takes its name back, and the failure is the answer.
  if (!flushed && ::renameat2(f.dirFd, f.name.c_str(), f.dirFd, leaf, RENAME_EXCHANGE) == 0) {
    FlushDirectory(f.dirFd);
    f.error = err;
    return false;
  }
  // The temporary name is the old file's now; only that file is removed.
  struct stat old;
  if (::fstatat(f.dirFd, f.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && old.st_ino == target.expected().ino)
    ::unlinkat(f.dirFd, f.name.c_str(), 0);
  ForgetName(f);
  f.placed = true;
  if (flushed) return true;
  // The new file has the name but may not survive a power cut: said.
  f.error = err;
  return false;
}

void DiscardFreshFile(FreshFile& f) {
  if (!f.name.empty()) ::unlinkat(f.dirFd, f.name.c_str(), 0);
  ForgetName(f);
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
}

void RemoveLeftoverTempOf(const WriteTarget& target) { RemoveOwnLeftover(target.dirFd(), OwnTempLeaf(target)); }

bool IsWorkFileName(const std::string& leaf) {
  if (leaf.size() < 2 || leaf[0] != '.') return false;
  for (const char* mark : {".vlmtmp-", ".vlmundo-"}) {
    const size_t at = leaf.rfind(mark);
    if (at == std::string::npos || at == 0) continue;
    const size_t digits = at + std::strlen(mark);
    if (digits < leaf.size() && leaf.find_first_not_of("0123456789abcdef", digits) == std::string::npos) return true;
  }
  return false;
}

bool FlushDirectory(int dirFd) noexcept {
  return ::fsync(dirFd) == 0;
}

}  // namespace vlm
