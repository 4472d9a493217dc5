// The rewrite of a file: new content written beside the original, that
// takes the original's place only when it is complete and flushed.
//
// The new file is unnamed while it is written (O_TMPFILE), so a process
// killed meanwhile leaves nothing behind. At the commit it gets the
// original's mode, owner, group and extended attributes (ACLs included) and
// is renamed over it. When the replacement could not be the same file in all
// of that (the original has other hard links, or its owner or an attribute
// cannot be given to a new file), the new content is written into the
// original's own inode instead, from the flushed copy, which stays beside
// the file as a roll-forward record until that is done.
//
// The rewrite works on a write target (the file opened once, for writing,
// and locked), and refuses to commit when the original changed since the
// write began. The new file takes the original's name by a rename in the
// original's directory, which replaces the name and follows nothing.
#pragma once
#include <cstdint>
#include <string>

#include "vlm/fresh_file.h"
#include "vlm/write_target.h"

namespace vlm {

class TempFileBeside {
 public:
  explicit TempFileBeside(WriteTarget& target);
  // The target this thread holds under the name, or one of the rewrite's own.
  explicit TempFileBeside(const std::string& name);
  ~TempFileBeside();
  TempFileBeside(const TempFileBeside&) = delete;
  TempFileBeside& operator=(const TempFileBeside&) = delete;

  bool ok() const { return file_.ok(); }
  int fd() const { return file_.fd; }
  // Why the last step failed: the errno, and whether the original changed
  // under the write.
  int error() const { return error_; }
  bool changedMeanwhile() const { return changed_; }
  // After a failed copy into a hard-linked original: the file that holds
  // the complete new content (the next write or read puts it in place).
  const std::string& keptCopy() const { return keptCopy_; }

  // Writes all bytes or fails.
  bool Write(const void* data, size_t size);
  // Copies [offset, offset+size) of another descriptor, all or nothing.
  bool CopyFrom(int srcFd, int64_t offset, int64_t size);
  // Flushes and puts the new content in the original's place. On failure
  // the original is as it was (or, see keptCopy, completed later).
  bool Commit();
  void Abort();

 private:
  void Open();
  bool Note(int err);  // records the cause; false
  bool Fail(int err);  // records it and discards the new file
  void StartWriteback();
  bool ReplaceByRename();
  bool CopyIntoOriginal();
  static constexpr size_t kCopyStep = 8u << 20;
  // Writeback starts after every this much written: the disk works while the
  // copy goes on, and the flush before the rename waits for the last stretch.
  static constexpr size_t kWritebackStep = 2u << 20;

  WriteTargetScope target_;
  FreshFile file_;
  int error_ = 0;
  bool changed_ = false;
  std::string keptCopy_;
  int64_t written_ = 0;
  int64_t writebackFrom_ = 0;
};

}  // namespace vlm
