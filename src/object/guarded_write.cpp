#include "object/guarded_write.h"

#include <sys/stat.h>
#include <unistd.h>

#include "vlm/fileutil.h"
#include "vlm/interrupted_write.h"
#include "vlm/read_target.h"

namespace vlm {

int64_t PrepareRead(AudioState& state, const std::string& path, int* held) {
  // Noted before the read, so a change during the read shows too; taken
  // again when an interrupted write was put right first.
  ReadTarget target = ExamineForRead(path, held);
  state.readPath = std::move(target.path);
  state.readSnapshot = target.snapshot;
  if (!RecoverInterruptedWriteAt(state.readPath, state.readSnapshot)) return target.length;
  // The file put right may be another one under the name: it is opened anew.
  if (*held >= 0) ::close(*held);
  *held = -1;
  state.readSnapshot = SnapshotOf(state.readPath);
  return FileLength(path);
}

namespace {

// Whether the host's read was of this file and the file is no longer as
// that read saw it. A write into another file is not held to the read.
// "This file" is the file the same name leads to: a file replaced by a
// rewrite is the same file with a new inode, while an inode number alone
// names another file once the old one is gone and its number reused.
bool ChangedSinceRead(const AudioState& state, const FileWriteLock& lock) {
  const FileSnapshot& seen = state.readSnapshot;
  if (!seen.exists() || lock.path() != state.readPath) return false;
  return !(lock.expected() == seen);
}

}  // namespace

WriteOutcome GuardedWrite(AudioState& state, const FileName& name, const FormatDescriptor& format) {
  FileWriteLock lock(name.path);  // puts right an interrupted write first
  if (!lock.ok()) return WriteOutcome::FromErrno(lock.error(), "opening the file");
  if (ChangedSinceRead(state, lock)) return {WriteStatus::ChangedSinceRead, 0, {}};
  if (!format.cuesWritable && state.cues.Fingerprint() != state.cuesAsRead) return {WriteStatus::CuesNotSupported, 0, {}};

  // A read-only file is made writable (the owner's own mark); a write that
  // does not happen puts the mark back.
  struct stat before;
  const bool madeWritable = ::stat(lock.path().c_str(), &before) == 0 && IsReadOnly(lock.path()) &&
                            MakeWritable(lock.path());
  // Made before the write: nothing that could fail may come between a
  // write that happened and noting it.
  std::string writtenPath = lock.path();
  WriteOutcome outcome = WithCauseOf(format.write(state, name), lock.failure());
  if (!outcome.ok() && madeWritable) ::chmod(lock.path().c_str(), before.st_mode & 07777);
  if (outcome.ok()) {
    // What the file now holds is what this object knows: a second write
    // after this one is not a write over someone else's change.
    state.readPath.swap(writtenPath);
    state.readSnapshot = SnapshotOf(lock.path());
    state.cuesAsRead = state.cues.Fingerprint();
  }
  return outcome;
}

}  // namespace vlm
