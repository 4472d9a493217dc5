// One writer at a time: an exclusive advisory lock (flock) on the file for
// the whole of a write, and the file's identity as the write found it, so a
// commit can tell whether someone changed the file meanwhile.
//
// A thread that holds the lock of a file reaches it again through Held(), so
// the steps of one write (a patch, a rewrite) share it instead of waiting for
// themselves: flock treats two descriptors of one process as two owners.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct stat;

namespace vlm {

// What identifies a file's state: which file, how long, when last changed.
struct FileSnapshot {
  uint64_t dev = 0;
  uint64_t ino = 0;
  int64_t size = -1;  // -1: no file
  int64_t mtimeNs = 0;

  bool exists() const { return size >= 0; }
  bool SameFile(const FileSnapshot& o) const { return exists() && o.exists() && dev == o.dev && ino == o.ino; }
  bool operator==(const FileSnapshot& o) const = default;
};

// The state of the regular file a path leads to (links followed).
FileSnapshot SnapshotOf(const std::string& path);
FileSnapshot SnapshotOf(int fd);
FileSnapshot SnapshotOf(const struct stat& st);

class FileWriteLock {
 public:
  // Opens the file a path leads to and waits for its lock. The file is
  // opened again when it was replaced while we waited, so the lock held is
  // always that of the file the path names. ok() tells; error() is the errno.
  explicit FileWriteLock(const std::string& path);
  ~FileWriteLock();
  FileWriteLock(const FileWriteLock&) = delete;
  FileWriteLock& operator=(const FileWriteLock&) = delete;

  bool ok() const { return fd_ >= 0; }
  int error() const { return error_; }
  // The path with its symbolic links resolved: the name the writers change.
  const std::string& path() const { return path_; }
  // The file as the write first found it, then as our own last step left it.
  const FileSnapshot& expected() const { return expected_; }
  // Whether the file is still as expected(): nobody else changed it.
  bool Unchanged() const;
  // After a step of our own changed the file (or replaced it: the lock then
  // moves to the new file, whose descriptor the caller already locked).
  void Expect(const FileSnapshot& now);
  void MoveTo(int lockedFd);

  // What the last step of the write (a patch, a rewrite) ran into, so that
  // the caller can name the real cause whatever its writer made of it. A
  // later step that succeeds clears it.
  struct StepFailure {
    bool failed = false;
    int error = 0;         // errno
    bool changed = false;  // the file changed under the write
    std::string keptCopy;  // where the new content waits to be put in place
  };
  void NoteFailure(int error, bool changed, std::string keptCopy = {});
  void NoteSuccess() { failure_ = {}; }
  const StepFailure& failure() const { return failure_; }

  // The lock this thread holds on the file of a descriptor or path, or null.
  static FileWriteLock* Held(uint64_t dev, uint64_t ino);
  static FileWriteLock* Held(const std::string& path);

 private:
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
  FileSnapshot expected_;
  StepFailure failure_;
  FileWriteLock* outer_ = nullptr;  // the thread's previous innermost lock
};

// The lock of a write step: the one this thread already holds on the file, or
// a new one held for the step's lifetime.
class WriteLockScope {
 public:
  explicit WriteLockScope(const std::string& path);
  ~WriteLockScope();
  WriteLockScope(const WriteLockScope&) = delete;
  WriteLockScope& operator=(const WriteLockScope&) = delete;
  FileWriteLock* get() const { return lock_; }

 private:
  FileWriteLock* lock_ = nullptr;
  std::optional<FileWriteLock> owned_;
};

}  // namespace vlm
