#include "vlm/opened_name.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "vlm/path_parts.h"

namespace vlm {
namespace {

// How many links one open follows before it gives up, as the kernel does.
constexpr int kMostLinks = 40;

int OpenAt2(int dirFd, const std::string& path, int flags, uint64_t resolve) {
  struct open_how how = {};
  how.flags = (uint64_t)(flags | O_CLOEXEC);
  how.resolve = resolve;
  int fd = (int)::syscall(SYS_openat2, dirFd, path.c_str(), &how, sizeof how);
  if (fd >= 0 || errno != ENOSYS) return fd;
  // A kernel before 5.6: the same without the magic-link guard.
  if (resolve & RESOLVE_NO_SYMLINKS) flags |= O_NOFOLLOW;
  return ::openat(dirFd, path.c_str(), flags | O_CLOEXEC);
}

// The kernel's rule of protected links, for any directory.
bool MayFollow(const struct stat& link, const struct stat& dir) {
  return link.st_uid == ::geteuid() || link.st_uid == dir.st_uid || (dir.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Opens the inode a descriptor holds again, with other access: no name is
// looked up, only the descriptor's own file.
int Reopen(int fd, int flags) {
  char proc[40];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  return ::open(proc, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

bool ReadLink(int dirFd, const std::string& leaf, std::string* target) {
  std::vector<char> buf(4096);
  ssize_t n = ::readlinkat(dirFd, leaf.c_str(), buf.data(), buf.size());
  if (n <= 0 || (size_t)n >= buf.size()) return false;
  target->assign(buf.data(), (size_t)n);
  return true;
}

}  // namespace

OpenedName OpenedName::Open(const std::string& name, int access) {
  OpenedName o;
  std::string dirPart = DirectoryOf(name), leaf = BaseOf(name);
  int base = AT_FDCWD;
  auto fail = [&](int err) {
    if (base != AT_FDCWD) ::close(base);
    o.Close();
    o.error_ = err ? err : EIO;
    return std::move(o);
  };
  for (int links = 0; links <= kMostLinks; ++links) {
    if (leaf.empty() || leaf == "." || leaf == "..") return fail(EISDIR);
    int dir = OpenAt2(base, dirPart, O_RDONLY | O_DIRECTORY, RESOLVE_NO_MAGICLINKS);
    if (dir < 0) return fail(errno);
    if (base != AT_FDCWD) ::close(base);
    base = AT_FDCWD;
    o.Close();
    o.dirFd_ = dir;
    o.leaf_ = leaf;
    // A read opens the file itself (non-blocking, so a named pipe cannot
    // hold it); a write looks first, as opening a device for writing is
    // not harmless.
    const bool reads = access == O_RDONLY;
    int path = OpenAt2(dir, leaf, reads ? O_RDONLY | O_NONBLOCK | O_NOCTTY : O_PATH,
                       RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS);
    if (path < 0 && errno != ELOOP) return fail(errno);
    if (path >= 0) {
      const bool regular = ::fstat(path, &o.status_) == 0 && S_ISREG(o.status_.st_mode);
      if (!regular) {
        ::close(path);
        return fail(EINVAL);
      }
      if (reads) {
        o.fd_ = path;
        return o;
      }
      o.fd_ = Reopen(path, access);
      if (o.fd_ < 0 && errno == EACCES && access != O_RDONLY && o.status_.st_uid == ::geteuid() &&
          !(o.status_.st_mode & S_IWUSR)) {
        // The owner's own read-only mark: lifted for this open alone, and put
        // back at once, so a kill from here on finds the mode as it was.
        int readable = Reopen(path, O_RDONLY);
        if (readable >= 0 && ::fchmod(readable, (o.status_.st_mode & 07777) | S_IWUSR) == 0) {
          o.fd_ = Reopen(path, access);
          int err = errno;
          ::fchmod(readable, o.status_.st_mode & 07777);
          errno = err;
          o.pastReadOnlyMark_ = o.fd_ >= 0;
        }
        if (readable >= 0) ::close(readable);
      }
      int err = errno;
      ::close(path);
      if (o.fd_ < 0) return fail(err);
      // The reopened descriptor is of the inode examined, whatever happened to its name.
      return o;
    }
    // The last component is a link: followed only by the rule, and only once.
    struct stat link, dirStatus;
    if (::fstatat(dir, leaf.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) return fail(errno);
    if (!S_ISLNK(link.st_mode)) continue;  // replaced meanwhile: looked at again
    if (::fstat(dir, &dirStatus) != 0) return fail(errno);
    if (!MayFollow(link, dirStatus)) return fail(EACCES);
    std::string target;
    if (!ReadLink(dir, leaf, &target)) return fail(errno ? errno : ENOENT);
    dirPart = DirectoryOf(target);
    leaf = BaseOf(target);
    // A relative target is relative to the link's own directory.
    base = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
    if (base < 0) return fail(errno);
  }
  return fail(ELOOP);
}

OpenedName::OpenedName(OpenedName&& o) noexcept
    : dirFd_(o.dirFd_), fd_(o.fd_), error_(o.error_), leaf_(std::move(o.leaf_)), status_(o.status_),
      pastReadOnlyMark_(o.pastReadOnlyMark_) {
  o.dirFd_ = o.fd_ = -1;
}

OpenedName& OpenedName::operator=(OpenedName&& o) noexcept {
  if (this != &o) {
    Close();
    dirFd_ = o.dirFd_;
    fd_ = o.fd_;
    error_ = o.error_;
    leaf_ = std::move(o.leaf_);
    status_ = o.status_;
    pastReadOnlyMark_ = o.pastReadOnlyMark_;
    o.dirFd_ = o.fd_ = -1;
  }
  return *this;
}

OpenedName::~OpenedName() { Close(); }

void OpenedName::Close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  if (dirFd_ >= 0) ::close(dirFd_);
  fd_ = dirFd_ = -1;
}

bool OpenedName::StillNamed() const {
  struct stat named, mine;
  return fd_ >= 0 && ::fstatat(dirFd_, leaf_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd_, &mine) == 0 && named.st_dev == mine.st_dev && named.st_ino == mine.st_ino;
}

int OpenedName::ReleaseFd() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

void OpenedName::ReplaceFd(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  if (fd_ >= 0) ::fstat(fd_, &status_);
}

bool TakeOffReadOnlyMark(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  if (st.st_mode & S_IWUSR) return true;
  return ::fchmod(fd, (st.st_mode & 07777) | S_IWUSR) == 0;
}

}  // namespace vlm
