#include "vlm/fresh_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "fileio/file_attributes.h"
#include "vlm/fileutil.h"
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

// A fresh file in a directory: unnamed where the file system can, else
// under `temp` at once.
static FreshFile MakeFreshFileIn(int dirFd, const std::string& temp) {
  FreshFile f;
  f.dirFd = dirFd;
  f.fd = ::openat(f.dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (f.fd < 0) {
    // Only a file system without unnamed files gets a named one; any other
    // refusal (no permission, no space) is the answer.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT && errno != EINVAL) {
      f.error = errno;
      return f;
    }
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

FreshFile MakeFreshFileBeside(const WriteTarget& target) { return MakeFreshFileIn(target.dirFd(), OwnTempLeaf(target)); }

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

// After a rename whose directory flush failed: the original's bytes go back
// under the name, so that the failure reported leaves the file as it was.
// The rename took the original's inode with it, so they go back in a copy
// with the original's attributes and times, by a rename as well; the copy
// then stands in `f` as the file the target holds. A kill meanwhile leaves
// at most the temporary name of the file the name now leads to.
static void PutOriginalBack(FreshFile& f, const WriteTarget& target) {
  struct stat placed, original;
  if (::fstat(f.fd, &placed) != 0 || ::fstat(target.fd(), &original) != 0) return;
  const std::string temp = TempLeafOf(target.leaf(), placed.st_ino);
  FreshFile copy = MakeFreshFileIn(f.dirFd, temp);
  if (!copy.ok()) return;
  std::vector<char> buf(1u << 20);
  for (int64_t at = 0; at < original.st_size;) {
    const size_t want = (size_t)std::min<int64_t>((int64_t)buf.size(), original.st_size - at);
    if (ReadAt(target.fd(), buf.data(), want, at) != want || !WriteAllAt(copy.fd, buf.data(), want, at)) return;
    at += (int64_t)want;
  }
  const struct timespec times[2] = {original.st_atim, original.st_mtim};
  if (!GiveSameAttributes(target.fd(), copy.fd) || ::futimens(copy.fd, times) != 0 || ::fsync(copy.fd) != 0) return;
  if (copy.name.empty() && !LinkUnderTempName(copy, temp)) return;
  if (::renameat(copy.dirFd, copy.name.c_str(), f.dirFd, target.leaf().c_str()) != 0) return;
  ForgetName(copy);
  FlushDirectory(f.dirFd);
  ::close(f.fd);
  f.fd = copy.fd;
  copy.fd = -1;
}

bool ReplaceTarget(FreshFile& f, const WriteTarget& target) {
  if (f.fd < 0) return false;
  // Until the rename the new file is under the temporary name of the file
  // the name leads to, which the next write of it removes after a kill. The
  // rename replaces the old file in one step: there is no moment at which
  // the old one has a name of ours, so after it nothing is left.
  if (f.name.empty() && !LinkUnderTempName(f, OwnTempLeaf(target))) return false;
  if (::renameat(f.dirFd, f.name.c_str(), f.dirFd, target.leaf().c_str()) != 0) {
    f.error = errno;
    return false;
  }
  ForgetName(f);
  f.placed = true;
  if (FlushDirectory(f.dirFd)) return true;
  f.error = errno;
  PutOriginalBack(f, target);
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
