// Interposes the C library's file-changing calls. Being defined in the test
// executable, these definitions take precedence for the component and for
// the platform library alike; the real functions are found with RTLD_NEXT.
#include "support/failing_writes.h"
#include "support/opens_of_file.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>

namespace {

// These three atomics are the whole state of the injection, shared by each wrapper below and by
// threads of the process. They belong to the process and not to a FailingWrites object, so two of
// those must not overlap: the second would restart the first one's count, and whichever ends first
// disarms both.
std::atomic<int> gFailAt{0};  // 0: not armed
std::atomic<int> gCalls{0};
std::atomic<bool> gTriggered{false};

// True when this call is the one to fail.
bool ShouldFail(int fd) {
  // Unarmed calls leave before the counter, so set-up and checks outside the scope do not shift
  // the numbering. Wrappers without a descriptor pass -1, which matches neither standard stream.
  if (gFailAt.load() == 0 || fd == STDOUT_FILENO || fd == STDERR_FILENO) return false;
  int n = ++gCalls;
  // Equality makes exactly one call fail: with 3 armed, calls 1 and 2 pass, 3 fails and 4 passes
  // again, so a writer's clean-up after the failure really runs. The atomic increment gives each
  // thread its own number.
  if (n == gFailAt.load()) {
    gTriggered = true;
    errno = ENOSPC;
    return true;
  }
  return false;
}

// F is the wrapped function's pointer type and must match its signature, as the cast checks
// nothing. RTLD_NEXT skips the definitions here; calling the function by its plain name would
// recurse. Each wrapper keeps the result in a static, so the lookup happens once, at its first
// call.
template <class F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace vlmtest {
FailingWrites::FailingWrites(int failAt) {
  // Both results are cleared before arming, so a call on another thread cannot be measured against
  // the previous run's count. A failAt of 0 stays disarmed and counts nothing.
  gCalls = 0;
  gTriggered = false;
  gFailAt = failAt;
}
FailingWrites::~FailingWrites() { gFailAt = 0; }
// Counting goes on past the failed call. For a run of five calls armed at 6, this gives 5 and
// triggered() stays false, which tells a test's loop that it has covered them all.
int FailingWrites::calls() const { return gCalls.load(); }
bool FailingWrites::triggered() const { return gTriggered.load(); }
}  // namespace vlmtest

// Exported, or the platform library would bind to the C library's own
// functions (the build hides symbols by default).
#pragma GCC visibility push(default)
extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  // The real function is not reached on failure, so no byte is written: a full refusal, not a
  // short write.
  if (ShouldFail(fd)) return -1;
  return real(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (ShouldFail(fd)) return -1;
  return real(fd, buf, n, off);
}

// The 64-bit names are separate symbols, used by code built for large file offsets, so each needs
// its own wrapper.
ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t off) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  if (ShouldFail(fd)) return -1;
  return real(fd, buf, n, off);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
  static auto real = Real<ssize_t (*)(int, const struct iovec*, int)>("writev");
  if (ShouldFail(fd)) return -1;
  return real(fd, iov, count);
}

size_t fwrite(const void* buf, size_t size, size_t count, FILE* f) {
  static auto real = Real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
  // The standard streams are told apart by pointer here, hence the -1. Failure is 0 items, as
  // fwrite has no negative result.
  if (f != stdout && f != stderr && ShouldFail(-1)) return 0;
  return real(buf, size, count, f);
}

int ftruncate(int fd, off_t len) {
  static auto real = Real<int (*)(int, off_t)>("ftruncate");
  if (ShouldFail(fd)) return -1;
  return real(fd, len);
}

int ftruncate64(int fd, off64_t len) {
  static auto real = Real<int (*)(int, off64_t)>("ftruncate64");
  if (ShouldFail(fd)) return -1;
  return real(fd, len);
}

int truncate(const char* path, off_t len) {
  static auto real = Real<int (*)(const char*, off_t)>("truncate");
  if (ShouldFail(-1)) return -1;
  return real(path, len);
}

int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  if (ShouldFail(fd)) return -1;
  return real(fd);
}

ssize_t copy_file_range(int in, loff_t* inOff, int out, loff_t* outOff, size_t n, unsigned flags) {
  static auto real = Real<ssize_t (*)(int, loff_t*, int, loff_t*, size_t, unsigned)>("copy_file_range");
  // Only the destination counts, since the source is merely read.
  if (ShouldFail(out)) return -1;
  return real(in, inOff, out, outOff, n, flags);
}

// Creating a file counts too: failing it is what an unwritable directory does.
int mkostemp(char* tmpl, int flags) {
  static auto real = Real<int (*)(char*, int)>("mkostemp");
  if (ShouldFail(-1)) {
    // Replaces the ENOSPC that ShouldFail has just set.
    errno = EACCES;
    return -1;
  }
  return real(tmpl, flags);
}

// An unnamed file (O_TMPFILE) is made by open; only those opens count.
// Every open is told to the watch of opens (opens_of_file.h).
using OpenFunction = int (*)(const char*, int, ...);
static int OpenCounted(OpenFunction real, const char* path, int flags, va_list args) {
  // The mode argument exists only when a file may be created; reading it otherwise is undefined.
  // O_TMPFILE includes the O_DIRECTORY bit, so the whole mask is compared, or a plain directory
  // open would match.
  mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
  // Noted before the failure check, so an open made to fail is reported too.
  vlmtest::NoteOpen(path);
  if ((flags & O_TMPFILE) == O_TMPFILE && ShouldFail(-1)) {
    errno = EACCES;
    return -1;
  }
  return real(path, flags, mode);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  static auto real = Real<OpenFunction>("open");
  int fd = OpenCounted(real, path, flags, args);
  va_end(args);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  static auto real = Real<OpenFunction>("open64");
  int fd = OpenCounted(real, path, flags, args);
  va_end(args);
  return fd;
}

// The same for opens relative to a directory's descriptor.
using OpenAtFunction = int (*)(int, const char*, int, ...);
static int OpenAtCounted(OpenAtFunction real, int dir, const char* path, int flags, va_list args) {
  mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
  if ((flags & O_TMPFILE) == O_TMPFILE && ShouldFail(-1)) {
    errno = EACCES;
    return -1;
  }
  return real(dir, path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  static auto real = Real<OpenAtFunction>("openat");
  int fd = OpenAtCounted(real, dir, path, flags, args);
  va_end(args);
  return fd;
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  static auto real = Real<OpenAtFunction>("openat64");
  int fd = OpenAtCounted(real, dir, path, flags, args);
  va_end(args);
  return fd;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  // Refused before the real call, so both names stay as they were.
  if (ShouldFail(-1)) return -1;
  return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  static auto real = Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  if (ShouldFail(-1)) return -1;
  return real(fromDir, from, toDir, to, flags);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  static auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
  if (ShouldFail(-1)) return -1;
  return real(fromDir, from, toDir, to, flags);
}

int rename(const char* from, const char* to) {
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  if (ShouldFail(-1)) return -1;
  return real(from, to);
}

}  // extern "C"
#pragma GCC visibility pop
