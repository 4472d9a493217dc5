/*
 * Creates a temporary file in the target's directory, then moves it to its final name by rename,
 * so that name passes from old file to new in one step. MakeFreshFileBeside prefers an unnamed
 * file and falls back to a named one; the caller fills it, GiveFinalName links it if needed and
 * renames it, and destruction discards whatever is left. An flock on the open descriptor marks the
 * file as in use, which RemoveStaleTempFiles respects when it sweeps up leftovers.
 */
#include "vlm/fresh_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "vlm/path_parts.h"
#include "vlm/pending_temp_files.h"

namespace vlm {
namespace {

constexpr char kTempMark[] = ".vlmtmp-";
constexpr size_t kTempRandom = 6;  // the XXXXXX of mkostemp
constexpr time_t kStaleAfterSeconds = 60;

bool LockExclusive(int fd) {
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

// Whether a directory entry has the form ".NAME.vlmtmp-XXXXXX".
bool IsOurTempName(const char* name) {
  size_t n = std::strlen(name);
  size_t mark = sizeof kTempMark - 1;
  // At least 15 characters: a dot, the 8 of the mark and 6 random ones. This also keeps the memcmp
  // inside the name.
  if (name[0] != '.' || n < 1 + mark + kTempRandom) return false;
  return std::memcmp(name + n - kTempRandom - mark, kTempMark, mark) == 0;
}

// Six letters as mkostemp chooses them.
std::string RandomSuffix() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char raw[kTempRandom] = {};
  if (::getrandom(raw, sizeof raw, 0) != (ssize_t)sizeof raw) {
    unsigned long seed = (unsigned long)::time(nullptr) ^ ((unsigned long)::getpid() << 16) ^ (unsigned long)&raw;
    for (unsigned char& c : raw) c = (unsigned char)((seed = seed * 6364136223846793005ul + 1) >> 24);
  }
  std::string s(kTempRandom, 'x');
  // The terminator is left out of the 62 letters: a raw byte of 200 picks index 14, 'o'.
  for (size_t i = 0; i < kTempRandom; ++i) s[i] = kLetters[raw[i] % (sizeof kLetters - 1)];
  return s;
}

void NoteName(FreshFile& f) { f.pendingSlot = NotePendingTempFile(f.name.c_str()); }
void ForgetName(FreshFile& f) noexcept {
  ForgetPendingTempFile(f.pendingSlot);
  f.pendingSlot = -1;
  f.name.clear();
}

}  // namespace

FreshFile::FreshFile(FreshFile&& o) noexcept
    : fd(o.fd), name(std::move(o.name)), error(o.error), pendingSlot(o.pendingSlot) {
  // Emptied so that the destructor of o neither closes the descriptor nor unlinks the name now
  // held here.
  o.fd = -1;
  o.name.clear();
  o.pendingSlot = -1;
}

FreshFile& FreshFile::operator=(FreshFile&& o) noexcept {
  if (this != &o) {
    DiscardFreshFile(*this);
    fd = o.fd;
    name = std::move(o.name);
    error = o.error;
    pendingSlot = o.pendingSlot;
    o.fd = -1;
    o.name.clear();
    o.pendingSlot = -1;
  }
  return *this;
}

FreshFile::~FreshFile() { DiscardFreshFile(*this); }

FreshFile MakeFreshFileBeside(const std::string& target) {
  FreshFile f;
  std::string dir = DirectoryOf(target);
  f.fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (f.fd < 0) {
    // Only a file system without unnamed files gets a named one; any other
    // refusal (no permission, no space) is the answer.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT && errno != EINVAL) {
      f.error = errno;
      return f;
    }
    std::string name = HiddenNameBeside(target, std::string(kTempMark) + "XXXXXX");
    // mkostemp writes the chosen letters over the X's in place, so name is copied into f only
    // afterwards.
    f.fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (f.fd < 0) {
      f.error = errno;
      return f;
    }
    f.name = name;
    NoteName(f);
  }
  // While this lock is held, the sweep's own LockExclusive fails and the file stays, however old
  // it is.
  LockExclusive(f.fd);
  return f;
}

bool GiveFinalName(FreshFile& f, const std::string& target, const std::string& finalName) {
  if (f.fd < 0) return false;
  if (f.name.empty()) {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", f.fd);
    // A unique temporary name, as mkostemp would choose one.
    for (int attempt = 0; attempt < 100 && f.name.empty(); ++attempt) {
      // Named before the link, so nothing can fail between the two.
      f.name = HiddenNameBeside(target, std::string(kTempMark) + RandomSuffix());
      // Following the /proc link gives the unnamed file itself a name. linkat can't replace an
      // existing file, hence the rename below.
      if (::linkat(AT_FDCWD, proc, AT_FDCWD, f.name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        NoteName(f);
        break;
      }
      f.name.clear();
      if (errno != EEXIST) {
        f.error = errno;
        return false;
      }
    }
    if (f.name.empty()) {
      f.error = EEXIST;
      return false;
    }
  }
  // On failure f keeps its temporary name, so discarding it still removes the link.
  if (::rename(f.name.c_str(), finalName.c_str()) != 0) {
    f.error = errno;
    return false;
  }
  // The temporary name is gone; clearing it keeps DiscardFreshFile from unlinking it later. fd
  // stays open.
  ForgetName(f);
  return true;
}

void DiscardFreshFile(FreshFile& f) {
  if (!f.name.empty()) ::unlink(f.name.c_str());
  ForgetName(f);
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
}

void RemoveStaleTempFiles(const std::string& target, bool targetLocked) {
  std::string dir = DirectoryOf(target);
  // ".NAME.vlmtmp-" of the target itself.
  std::string own = HiddenNameBeside(target, kTempMark);
  own = own.substr(own.find_last_of('/') + 1);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  // On success d owns dfd, which stays usable for the calls below until closedir.
  DIR* d = ::fdopendir(dfd);
  if (!d) {
    ::close(dfd);
    return;
  }
  const time_t now = ::time(nullptr);
  const uid_t me = ::geteuid();
  while (struct dirent* e = ::readdir(d)) {
    if (!IsOurTempName(e->d_name)) continue;
    // O_NOFOLLOW refuses symbolic links and O_NONBLOCK keeps a named pipe from stalling the sweep.
    int fd = ::openat(dfd, e->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat st;
    // Another user's file is not ours to remove, however it is named.
    const bool ofTarget = std::strncmp(e->d_name, own.c_str(), own.size()) == 0 &&
                          std::strlen(e->d_name) == own.size() + kTempRandom;
    // Other targets' files must be more than 60 seconds old; the target's own go at once when
    // targetLocked is set. The lock comes last, so it is tried only on real candidates.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me &&
        (now - st.st_mtime > kStaleAfterSeconds || (ofTarget && targetLocked)) && LockExclusive(fd)) {
      // The name may have been reused meanwhile: remove only the file we locked.
      struct stat named;
      if (::fstatat(dfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == st.st_ino &&
          named.st_dev == st.st_dev)
        ::unlinkat(dfd, e->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(d);
}

}  // namespace vlm
