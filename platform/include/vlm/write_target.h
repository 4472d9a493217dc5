// The file a write changes, opened once from the first look to the commit.
//
// The name is resolved once (OpenedName): from then on every step uses the
// directory's descriptor and the file's, and the name given serves messages
// only. The target holds the file's exclusive lock (flock) on the descriptor
// that writes, waiting a bounded time for another process to let go; within
// one process there is one lock per file, so a write never waits for itself.
//
// Once locked, a write that was cut off there (an undo record beside the
// file) is finished or undone, and the one leftover a killed rewrite can
// leave (a temporary name derived from the file's) is removed.
//
// While a target lives, its thread takes a write past the file-size limit
// (ulimit -f) as the error EFBIG instead of dying by SIGXFSZ.
#pragma once
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vlm/file_snapshot.h"
#include "vlm/opened_name.h"

namespace vlm {

class ByteSource;
class FileBytes;

class WriteTarget {
 public:
  // Opens the file for reading and writing and waits for its lock.
  explicit WriteTarget(const std::string& name);
  ~WriteTarget();
  WriteTarget(const WriteTarget&) = delete;
  WriteTarget& operator=(const WriteTarget&) = delete;

  bool ok() const { return locked_; }
  // The errno when !ok(); EWOULDBLOCK when another process holds the lock.
  int error() const { return error_; }
  bool busy() const { return error_ == EWOULDBLOCK; }

  // The name as given, for messages.
  const std::string& name() const { return name_; }
  int fd() const { return file_.fd(); }
  int dirFd() const { return file_.dirFd(); }
  const std::string& leaf() const { return file_.leaf(); }
  // The file's current bytes.
  const ByteSource& bytes() const;

  // The file as the write found it, then as our own last step left it.
  const FileSnapshot& expected() const { return expected_; }
  // Whether the file is still as expected() and its name still leads to it.
  bool Unchanged() const;
  // After a step of our own changed the file.
  void ExpectNow();
  // A rename put another file (a descriptor we locked) in the old one's place.
  void Replaced(int lockedFd);
  // Whether the file was opened past its owner's read-only mark.
  bool openedPastReadOnlyMark() const { return file_.openedPastReadOnlyMark(); }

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
  // A step changed the file and is complete (flushed, its record gone).
  void NoteSuccess() {
    failure_ = {};
    wrote_ = true;
  }
  const StepFailure& failure() const { return failure_; }

  // The target this thread opened under exactly this name, or null: a step
  // given the name reaches the open file without resolving the name again.
  static WriteTarget* HeldFor(const std::string& name);

  // How long a write waits for another process's lock: VLM_LOCK_WAIT_MS,
  // five seconds when unset.
  static std::chrono::milliseconds LockWait();

  // For a host that stops on an interrupt: no write target opens from now
  // on, those open are waited for (at most `bound`), and for each that
  // closed meanwhile its name and whether its file was written.
  struct Finished {
    std::string name;
    bool written;
  };
  static std::vector<Finished> FinishWritesInProgress(std::chrono::milliseconds bound);

 private:
  bool OpenAndLock();
  bool Lock();
  void Unlock();
  void Uncount() noexcept;
  void RemoveLeftoverTemp();

  // SIGXFSZ blocked on this thread for the target's life, and one that a
  // write of ours raised taken back (the write itself fails with EFBIG).
  class FileSizeSignalAsError {
   public:
    FileSizeSignalAsError();
    ~FileSizeSignalAsError();

   private:
    sigset_t before_;
    bool pendingBefore_ = false;
  };

  FileSizeSignalAsError sizeSignal_;
  std::string name_;
  OpenedName file_;
  std::unique_ptr<FileBytes> bytes_;
  bool locked_ = false;
  int error_ = 0;
  FileSnapshot expected_;
  StepFailure failure_;
  bool wrote_ = false;
  bool counted_ = false;  // among the targets open in the process
  WriteTarget* outer_ = nullptr;  // the thread's previous innermost target
};

// The target a step given a name works on: the one this thread holds under
// that name, or one of its own for the step's lifetime.
class WriteTargetScope {
 public:
  explicit WriteTargetScope(const std::string& name);
  explicit WriteTargetScope(WriteTarget& target) : target_(&target) {}
  ~WriteTargetScope();
  WriteTargetScope(const WriteTargetScope&) = delete;
  WriteTargetScope& operator=(const WriteTargetScope&) = delete;
  WriteTarget& get() const { return *target_; }

 private:
  WriteTarget* target_ = nullptr;
  WriteTarget* owned_ = nullptr;
};

}  // namespace vlm
