#include "vlm/write_target.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "vlm/byte_source.h"
#include "vlm/fresh_file.h"
#include "vlm/undo_record.h"

namespace vlm {
namespace {

// The files this process holds locked, so that a second open of one of them
// (another name, another thread) never waits on a lock of its own process:
// flock treats two descriptors of one process as two owners.
struct HeldLock {
  uint64_t dev, ino;
  std::thread::id thread;
};
std::mutex gHeldMutex;
std::vector<HeldLock> gHeld;

thread_local WriteTarget* tInnermost = nullptr;

// The targets open in the process, for a host that stops on an interrupt.
std::mutex gOpenMutex;
std::condition_variable gOpenEnded;
int gOpen = 0;
bool gStopping = false;
std::vector<WriteTarget::Finished>* gFinished = nullptr;  // while a host waits

enum class Attempt { Locked, Busy, OursOnThisThread, Failed };

Attempt TryLock(int fd, const FileSnapshot& file) {
  std::lock_guard<std::mutex> guard(gHeldMutex);
  for (const HeldLock& h : gHeld)
    if (h.dev == file.dev && h.ino == file.ino)
      return h.thread == std::this_thread::get_id() ? Attempt::OursOnThisThread : Attempt::Busy;
  gHeld.reserve(gHeld.size() + 1);  // may throw: before the lock is taken
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    return errno == EWOULDBLOCK || errno == EINTR ? Attempt::Busy : Attempt::Failed;
  gHeld.push_back({file.dev, file.ino, std::this_thread::get_id()});
  return Attempt::Locked;
}

void ForgetLock(const FileSnapshot& file) {
  std::lock_guard<std::mutex> guard(gHeldMutex);
  for (size_t i = 0; i < gHeld.size(); ++i)
    if (gHeld[i].dev == file.dev && gHeld[i].ino == file.ino && gHeld[i].thread == std::this_thread::get_id()) {
      gHeld.erase(gHeld.begin() + (long)i);
      return;
    }
}

}  // namespace

WriteTarget::FileSizeSignalAsError::FileSizeSignalAsError() {
  sigset_t xfsz, pending;
  sigemptyset(&xfsz);
  sigaddset(&xfsz, SIGXFSZ);
  pthread_sigmask(SIG_BLOCK, &xfsz, &before_);
  pendingBefore_ = sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1;
}

WriteTarget::FileSizeSignalAsError::~FileSizeSignalAsError() {
  sigset_t xfsz, pending;
  sigemptyset(&xfsz);
  sigaddset(&xfsz, SIGXFSZ);
  if (!pendingBefore_ && sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1) {
    const struct timespec now = {0, 0};
    ::sigtimedwait(&xfsz, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

std::chrono::milliseconds WriteTarget::LockWait() {
  if (const char* v = std::getenv("VLM_LOCK_WAIT_MS")) {
    char* end = nullptr;
    long ms = std::strtol(v, &end, 10);
    if (end != v && ms >= 0) return std::chrono::milliseconds(ms);
  }
  return std::chrono::milliseconds(5000);
}

WriteTarget::WriteTarget(const std::string& name) : name_(name) {
  {
    std::lock_guard<std::mutex> guard(gOpenMutex);
    if (gStopping) {
      error_ = EINTR;
      return;
    }
    ++gOpen;
    counted_ = true;
  }
  // Nothing may throw past the constructor without letting go of what it
  // took, which the destructor would not.
  try {
    if (!OpenAndLock()) return;
    ExpectNow();
  } catch (...) {
    Unlock();
    Uncount();
    throw;
  }
  outer_ = tInnermost;
  tInnermost = this;
  try {
    RecoverInterruptedWrite(*this);
    RemoveLeftoverTemp();
    ExpectNow();
  } catch (...) {
    // Out of memory: the record stays for the next one.
  }
}

bool WriteTarget::OpenAndLock() {
  // A writer that replaced the file while we waited leaves us holding the
  // lock of a file that no longer has the name: the name is opened again.
  for (int attempt = 0; attempt < 100 && !locked_; ++attempt) {
    file_ = OpenedName::Open(name_, O_RDWR);
    if (!file_.ok()) {
      error_ = file_.error();
      return false;
    }
    if (!Lock()) return false;
    if (!file_.StillNamed()) Unlock();
  }
  if (!locked_) error_ = EWOULDBLOCK;
  return locked_;
}

WriteTarget::~WriteTarget() {
  if (locked_) {
    if (tInnermost == this) tInnermost = outer_;
    Unlock();
  }
  Uncount();
}

void WriteTarget::Uncount() noexcept {
  if (!counted_) return;
  counted_ = false;
  std::lock_guard<std::mutex> guard(gOpenMutex);
  --gOpen;
  if (gFinished) {
    try {
      gFinished->push_back({name_, wrote_});
    } catch (...) {
      // Out of memory: the host does not hear of this one.
    }
  }
  gOpenEnded.notify_all();
}

std::vector<WriteTarget::Finished> WriteTarget::FinishWritesInProgress(std::chrono::milliseconds bound) {
  std::vector<Finished> finished;
  std::unique_lock<std::mutex> guard(gOpenMutex);
  gStopping = true;
  gFinished = &finished;
  gOpenEnded.wait_for(guard, bound, [] { return gOpen == 0; });
  gFinished = nullptr;
  return finished;
}

bool WriteTarget::Lock() {
  const FileSnapshot file = SnapshotOf(file_.fd());
  const auto deadline = std::chrono::steady_clock::now() + LockWait();
  auto pause = std::chrono::milliseconds(2);
  for (;;) {
    switch (TryLock(file_.fd(), file)) {
      case Attempt::Locked:
        locked_ = true;
        expected_ = file;
        return true;
      case Attempt::OursOnThisThread:
        // Only a second name for a file this thread writes: waiting would never end.
        error_ = EWOULDBLOCK;
        return false;
      case Attempt::Failed:
        error_ = errno;
        return false;
      case Attempt::Busy:
        break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      error_ = EWOULDBLOCK;
      return false;
    }
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(50)) pause *= 2;
  }
}

void WriteTarget::Unlock() {
  if (!locked_) return;
  ForgetLock(expected_.exists() ? expected_ : SnapshotOf(file_.fd()));
  ::flock(file_.fd(), LOCK_UN);
  locked_ = false;
  file_ = OpenedName();
}

bool WriteTarget::Unchanged() const {
  return locked_ && SnapshotOf(file_.fd()) == expected_ && file_.StillNamed();
}

void WriteTarget::ExpectNow() {
  expected_ = SnapshotOf(file_.fd());
  bytes_ = std::make_unique<FileBytes>(file_.fd());
}

const ByteSource& WriteTarget::bytes() const {
  static const FileBytes kNothing(-1);
  return bytes_ ? *bytes_ : kNothing;
}

void WriteTarget::Replaced(int lockedFd) {
  int fd = ::fcntl(lockedFd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return;  // the old lock stays; a waiter on it finds the name moved on and opens again
  const FileSnapshot now = SnapshotOf(fd);
  {
    std::lock_guard<std::mutex> guard(gHeldMutex);
    for (HeldLock& h : gHeld)
      if (h.dev == expected_.dev && h.ino == expected_.ino && h.thread == std::this_thread::get_id()) {
        h.dev = now.dev;
        h.ino = now.ino;
      }
  }
  file_.ReplaceFd(fd);
  ExpectNow();
}

void WriteTarget::NoteFailure(int error, bool changed, std::string keptCopy) {
  failure_.failed = true;
  failure_.error = error;
  failure_.changed = changed;
  failure_.keptCopy = std::move(keptCopy);
}

void WriteTarget::RemoveLeftoverTemp() {
  // With the lock ours no writer of this file is at work: a temporary of
  // the name derived from this file's is what a killed one left.
  RemoveLeftoverTempOf(*this);
}

WriteTarget* WriteTarget::HeldFor(const std::string& name) {
  for (WriteTarget* t = tInnermost; t; t = t->outer_)
    if (t->name_ == name) return t;
  return nullptr;
}

WriteTargetScope::WriteTargetScope(const std::string& name) {
  target_ = WriteTarget::HeldFor(name);
  if (!target_) target_ = owned_ = new WriteTarget(name);
}

WriteTargetScope::~WriteTargetScope() { delete owned_; }

}  // namespace vlm
