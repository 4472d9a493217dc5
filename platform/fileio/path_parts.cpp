/*
 * Splits and normalises path names as text alone, asking the system only for the working directory
 * and resolving no links.
 */
#include "vlm/path_parts.h"

#include <unistd.h>

#include <climits>
#include <string_view>

namespace vlm {

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A trailing slash gives an empty leaf, which OpenedName::Open refuses.
std::string BaseOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string AbsoluteName(const std::string& path) {
  std::string out;
  if (path.empty()) return path;
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    // Without a usable working directory the name comes back still relative.
    if (!::getcwd(cwd, sizeof cwd) || cwd[0] != '/') return path;
    out = cwd;
    // Each part brings its own slash; a kept root would give "//a".
    if (out == "/") out.clear();
  }
  std::string_view rest = path;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root ".." drops nothing; from /a/b, "../c//d/" gives /a/c/d.
      out.resize(out.rfind('/') == std::string::npos ? 0 : out.rfind('/'));
      continue;
    }
    out += '/';
    out += part;
  }
  return out.empty() ? "/" : out;
}

}  // namespace vlm
