// The regular files below a directory (but the write path's own work
// files), one at a time, in the order of their sorted full names, read a
// directory at a time: what is held is the listing of each directory on the
// way down, not the whole tree.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

class TreeWalk {
 public:
  explicit TreeWalk(const std::string& root);
  // The next file below the root; false at the end.
  bool Next(std::string* file);
  // Files listed in the directories open on the way down, not given yet.
  size_t Waiting() const { return waiting_; }

 private:
  struct Entry {
    uint32_t offset, length;
  };
  // One directory being walked: its path (ending in a separator) and its
  // entries by name, each a directory when its name ends in '/'.
  struct Level {
    std::string prefix;
    std::string names;
    std::vector<Entry> entries;
    size_t next = 0;
    size_t files = 0;  // entries that are files, not given yet
  };
  void Enter(const std::string& path, std::string prefix);

  std::vector<Level> levels_;
  size_t waiting_ = 0;
};

}  // namespace tool
