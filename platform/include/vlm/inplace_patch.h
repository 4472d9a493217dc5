// Changing a file in place without putting it at risk: the changes are
// collected first, then applied in the order given (so sizes can be fixed
// last). Before the first byte changes, an undo record of every byte the
// changes cover is flushed beside the file, so that even a process killed
// part-way leaves a file that the next writer puts back (and every reader
// reads as it was); a failure that we see puts every byte and the length
// back at once.
//
// The patch works on a write target (the file opened once and locked), and
// refuses to apply when the file changed since the write began.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vlm/write_target.h"

namespace vlm {

class InPlacePatch {
 public:
  explicit InPlacePatch(WriteTarget& target);
  // The target this thread holds under the name, or one of the patch's own.
  explicit InPlacePatch(const std::string& name);
  ~InPlacePatch();
  InPlacePatch(const InPlacePatch&) = delete;
  InPlacePatch& operator=(const InPlacePatch&) = delete;

  bool ok() const { return target_.get().ok(); }
  // The length when opened.
  uint64_t length() const { return length_; }
  // Why the last step failed: the errno, and whether it was because the
  // file had changed under the write.
  int error() const { return error_; }
  bool changedMeanwhile() const { return changed_; }

  // Reads the file as it stands; the count of bytes read.
  size_t Read(uint64_t offset, void* data, size_t size) const;

  void Write(uint64_t offset, std::vector<uint8_t> bytes);
  void SetLength(uint64_t length);
  // The changes given so far reach the disk before any later one is made: a
  // writer whose file reads whole at every such point (old or new) orders its
  // own steps this way, and such a patch needs no undo record.
  void Flush();
  // Applies the changes and flushes them to the disk. False when any step
  // failed; the file then holds its original bytes again.
  bool Apply();

 private:
  struct Change {
    uint64_t offset;
    std::vector<uint8_t> bytes;
    bool setsLength;
    std::vector<uint8_t> original;  // the bytes the change covers, as they were
    bool flushes = false;  // a flush point, not a change
  };
  void Open();
  bool NeedsUndoRecord() const;
  bool WriteUndoRecord();
  uint64_t NewStateChecksum(const std::vector<struct RecordRange>& extents, uint64_t* newLength) const;
  bool Perform(const Change& c);
  bool Restore(size_t applied);
  bool Fail(int err);

  WriteTargetScope target_;
  int fd_ = -1;
  int error_ = 0;
  bool changed_ = false;
  uint64_t length_ = 0;
  struct timespec mtime_ = {};
  std::vector<Change> changes_;
};

}  // namespace vlm
