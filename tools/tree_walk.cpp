#include "tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "vlm/fresh_file.h"

namespace tool {
namespace {

enum class Kind { Skip, File, Directory };

// What the walk makes of an entry: a regular file (a link to one counts), a
// directory to go into (a link to one is not followed), or neither.
Kind KindOf(int dir, const dirent* e) {
  unsigned char type = e->d_type;
  struct stat st;
  if (type == DT_UNKNOWN) {
    if (::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::Skip;
    if (S_ISDIR(st.st_mode)) return Kind::Directory;
    if (S_ISREG(st.st_mode)) return Kind::File;
    if (!S_ISLNK(st.st_mode)) return Kind::Skip;
    type = DT_LNK;
  }
  if (type == DT_REG) return Kind::File;
  if (type == DT_DIR) return Kind::Directory;
  if (type == DT_LNK && ::fstatat(dir, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) return Kind::File;
  return Kind::Skip;
}

}  // namespace

TreeWalk::TreeWalk(const std::string& root) {
  Enter(root, root.empty() || root.back() == '/' ? root : root + "/");
}

// A directory's entries sorted with a '/' after each directory name give
// the files in the order of their sorted full names: every name below a
// directory starts with its name and the separator.
void TreeWalk::Enter(const std::string& path, std::string prefix) {
  DIR* d = ::opendir(path.c_str());
  if (!d) return;  // unreadable directories are skipped
  Level level;
  level.prefix = std::move(prefix);
  while (const dirent* e = ::readdir(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    Kind kind = KindOf(::dirfd(d), e);
    // The write path's own temporaries and records are no one's audio.
    if (kind == Kind::Skip || (kind == Kind::File && vlm::IsWorkFileName(e->d_name))) continue;
    size_t length = std::strlen(e->d_name) + (kind == Kind::Directory);
    if (level.names.size() + length > std::numeric_limits<uint32_t>::max()) break;
    level.entries.push_back({(uint32_t)level.names.size(), (uint32_t)length});
    level.names += e->d_name;
    if (kind == Kind::Directory)
      level.names += '/';
    else
      ++level.files;
  }
  ::closedir(d);
  const char* names = level.names.data();
  std::sort(level.entries.begin(), level.entries.end(), [names](const Entry& a, const Entry& b) {
    return std::string_view(names + a.offset, a.length) < std::string_view(names + b.offset, b.length);
  });
  waiting_ += level.files;
  levels_.push_back(std::move(level));
}

bool TreeWalk::Next(std::string* file) {
  while (!levels_.empty()) {
    Level& level = levels_.back();
    if (level.next == level.entries.size()) {
      levels_.pop_back();
      continue;
    }
    const Entry e = level.entries[level.next++];
    std::string_view name(level.names.data() + e.offset, e.length);
    if (name.back() == '/') {
      std::string prefix = level.prefix;
      prefix += name;
      std::string path = prefix.substr(0, prefix.size() - 1);
      Enter(path, std::move(prefix));
      continue;
    }
    --level.files;
    --waiting_;
    file->assign(level.prefix).append(name);
    return true;
  }
  return false;
}

}  // namespace tool
