#include "vlm/read_target.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string_view>

#include "vlm/fileutil.h"
#include "vlm/path_parts.h"

namespace vlm {
namespace {

// Opens the name only when no component of it is a symbolic link; -1 for
// anything else, including a kernel without openat2 (before 5.6) or a
// sandbox that refuses it.
int OpenWithoutLinks(const std::string& path) {
  struct open_how how = {};
  how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;  // as FileLength opens
  how.resolve = RESOLVE_NO_SYMLINKS;
  return (int)::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
}

// The absolute name of a path none of whose components is a link: then
// "." and ".." mean what they say in the text, and this is what realpath
// gives. Nothing when the working directory cannot be named, or the result
// is longer than realpath would give.
std::optional<std::string> AbsoluteWithoutLinks(const std::string& path) {
  std::string out;
  if (path.empty()) return std::nullopt;
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd) || cwd[0] != '/') return std::nullopt;
    out = cwd;
    if (out == "/") out.clear();
  }
  std::string_view rest = path;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      out.resize(out.rfind('/') == std::string::npos ? 0 : out.rfind('/'));
      continue;
    }
    out += '/';
    out += part;
  }
  if (out.empty()) out = "/";
  if (out.size() >= PATH_MAX) return std::nullopt;
  return out;
}

}  // namespace

ReadTarget ExamineForRead(const std::string& path, int* kept) {
  ReadTarget t;
  if (kept) *kept = -1;
  const int fd = OpenWithoutLinks(path);
  if (fd >= 0) {
    std::optional<std::string> absolute = AbsoluteWithoutLinks(path);
    struct stat st;
    const bool known = absolute && ::fstat(fd, &st) == 0;
    if (known) {
      t.path = std::move(*absolute);
      // Only a regular file has a state and a length, as for SnapshotOf and FileLength.
      t.snapshot = SnapshotOf(st);
      t.length = t.snapshot.size;
    }
    if (known && kept && t.length >= 0) *kept = fd;
    else ::close(fd);
    if (known) return t;
  }
  // A link on the way, a name that does not open, or no openat2: each
  // answer on its own.
  t.path = ResolvedTarget(path);
  t.snapshot = SnapshotOf(t.path);
  t.length = FileLength(path);
  return t;
}

}  // namespace vlm
