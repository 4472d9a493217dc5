#include "fileio/file_attributes.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace vlm {
namespace {

// The names of a file's extended attributes; false when they cannot be
// listed (a file system without them lists none and says so with ENOTSUP).
bool AttributeNames(int fd, std::vector<std::string>* names) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t n = ::flistxattr(fd, nullptr, 0);
    if (n < 0) return errno == ENOTSUP;
    std::vector<char> buf((size_t)n + 1);
    n = ::flistxattr(fd, buf.data(), buf.size());
    if (n < 0 && errno == ERANGE) continue;  // grew meanwhile
    if (n < 0) return false;
    for (size_t at = 0; at < (size_t)n;) {
      size_t len = strnlen(buf.data() + at, (size_t)n - at);
      if (len) names->emplace_back(buf.data() + at, len);
      at += len + 1;
    }
    return true;
  }
  return false;
}

bool AttributeValue(int fd, const std::string& name, std::vector<char>* value) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t n = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (n < 0) return false;
    value->resize((size_t)n);
    n = ::fgetxattr(fd, name.c_str(), value->data(), value->size());
    if (n < 0 && errno == ERANGE) continue;
    if (n < 0) return false;
    value->resize((size_t)n);
    return true;
  }
  return false;
}

}  // namespace

bool GiveSameAttributes(int from, int to) {
  struct stat src, dst;
  if (::fstat(from, &src) != 0 || ::fstat(to, &dst) != 0) return false;
  // The owner first: changing it clears the set-user and set-group bits.
  if ((src.st_uid != dst.st_uid || src.st_gid != dst.st_gid) && ::fchown(to, src.st_uid, src.st_gid) != 0)
    return false;
  if (::fchmod(to, src.st_mode & 07777) != 0) return false;

  std::vector<std::string> wanted, present;
  if (!AttributeNames(from, &wanted) || !AttributeNames(to, &present)) return false;
  // What the new file inherited (a directory's default ACL, a label) but the
  // original lacks goes; then each of the original's is set as it is there.
  for (const std::string& name : present) {
    bool keep = false;
    for (const std::string& w : wanted) keep = keep || w == name;
    if (!keep && ::fremovexattr(to, name.c_str()) != 0) return false;
  }
  std::vector<char> value;
  for (const std::string& name : wanted) {
    if (!AttributeValue(from, name, &value)) return false;
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  // An access ACL sets the group bits from its mask; both files must now agree.
  if (::fstat(to, &dst) != 0) return false;
  return (dst.st_mode & 07777) == (src.st_mode & 07777) && dst.st_uid == src.st_uid && dst.st_gid == src.st_gid;
}

}  // namespace vlm
