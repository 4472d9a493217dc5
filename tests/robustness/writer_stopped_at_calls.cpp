/*
 * Forks a command that asks to be traced, then drives it from one system call stop to the next
 * until its first process ends. A call found by ChangesFiles is reported through atStop at its
 * entry, before the kernel has run it. With withoutUnnamedFiles set, an open of an unnamed file
 * takes two steps joined by the set of skipping threads: SkipUnnamedFileOpen cancels it at entry,
 * FailSkippedCall writes its result at exit. The registers used are those of x86-64.
 */
#include "robustness/writer_stopped_at_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace vlmtest {
namespace {

bool ChangesFiles(long call) {
  static const std::set<long> calls = {
      SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_pwritev2, SYS_open, SYS_openat, SYS_creat, SYS_close,
      SYS_ftruncate, SYS_truncate, SYS_fallocate, SYS_fsync, SYS_fdatasync, SYS_sync, SYS_syncfs,
      SYS_sync_file_range, SYS_copy_file_range, SYS_sendfile, SYS_splice, SYS_rename, SYS_renameat, SYS_renameat2,
      SYS_link, SYS_linkat, SYS_unlink, SYS_unlinkat, SYS_mkdir, SYS_mkdirat, SYS_rmdir, SYS_symlink, SYS_symlinkat,
      SYS_chmod, SYS_fchmod, SYS_fchmodat, SYS_chown, SYS_fchown, SYS_fchownat, SYS_lchown, SYS_setxattr,
      SYS_lsetxattr, SYS_fsetxattr, SYS_removexattr, SYS_lremovexattr, SYS_fremovexattr, SYS_utimensat,
      SYS_futimesat, SYS_msync, SYS_munmap, SYS_flock, SYS_exit_group,
#ifdef SYS_openat2
      SYS_openat2,
#endif
  };
  return calls.count(call) != 0;
}

// At the entry of an open of an unnamed file: the call is skipped (its
// number made invalid), and at its exit the result is set to EOPNOTSUPP.
bool SkipUnnamedFileOpen(pid_t tid, const struct __ptrace_syscall_info& info) {
  // O_TMPFILE contains the O_DIRECTORY bit, so the whole mask is compared; testing for any common
  // bit would also catch a plain open of a directory.
  const bool unnamed = (info.entry.nr == SYS_openat && (info.entry.args[2] & O_TMPFILE) == O_TMPFILE) ||
                       (info.entry.nr == SYS_open && (info.entry.args[1] & O_TMPFILE) == O_TMPFILE);
  if (!unnamed) return false;
  struct user_regs_struct regs;
  if (::ptrace(PTRACE_GETREGS, tid, nullptr, &regs) != 0) return false;
  regs.orig_rax = (unsigned long long)-1;
  return ::ptrace(PTRACE_SETREGS, tid, nullptr, &regs) == 0;
}

void FailSkippedCall(pid_t tid) {
  struct user_regs_struct regs;
  if (::ptrace(PTRACE_GETREGS, tid, nullptr, &regs) != 0) return;
  // At the exit stop rax holds the call's result, and a negative error number there becomes errno
  // in the C library.
  regs.rax = (unsigned long long)-EOPNOTSUPP;
  ::ptrace(PTRACE_SETREGS, tid, nullptr, &regs);
}

}  // namespace

int RunStoppedAtFileCalls(const std::vector<std::string>& args, const std::string& errorFile,
                          const std::function<void(const CallStop&)>& atStop, StopOptions stopOptions) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // LeakSanitizer stops a process's threads with ptrace at its exit, which a
  // traced process cannot: in a sanitizer build the writer checks no leaks.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The last setting of an option wins, so detect_leaks=0 goes behind the inherited ones: "a=1"
  // becomes "a=1:detect_leaks=0".
  const std::string noLeakCheck = std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                                  "detect_leaks=0";
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) envp.push_back(*e);
  envp.push_back(const_cast<char*>(noLeakCheck.c_str()));
  envp.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // A child that leaves with 126 has not stopped yet, so the caller gets -1; a failed execve
    // happens under trace, and its 127 comes back as the exit status.
    int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int out = ::open("/dev/null", O_WRONLY);
    if (err < 0 || out < 0) ::_exit(126);
    ::dup2(err, STDERR_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::raise(SIGSTOP);  // the tracer sets its options meanwhile
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return -1;
  // TRACESYSGOOD marks system call stops with 0x80, which tells them from a real SIGTRAP; EXITKILL
  // ends the command if the tracer dies.
  const long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK |
                       PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL;
  if (::ptrace(PTRACE_SETOPTIONS, child, nullptr, (void*)options) != 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
  }
  ::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
  std::set<pid_t> known = {child}, skipping;
  int index = 0;
  for (;;) {
    // This waits for any child of the calling process, threads included through __WALL, so the
    // caller must have no other child whose status it needs.
    const pid_t tid = ::waitpid(-1, &status, __WALL);
    if (tid < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      known.erase(tid);
      if (tid == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      continue;
    }
    if (!WIFSTOPPED(status)) continue;
    const int signal = WSTOPSIG(status);
    int deliver = 0;
    if (signal == (SIGTRAP | 0x80)) {
      struct __ptrace_syscall_info info = {};
      const bool read = ::ptrace(PTRACE_GET_SYSCALL_INFO, tid, (void*)sizeof info, &info) > 0;
      if (read && info.op == PTRACE_SYSCALL_INFO_ENTRY && ChangesFiles((long)info.entry.nr))
        atStop({child, (long)info.entry.nr, index++, (long)info.entry.nr == SYS_exit_group});
      // This comes after atStop, so a skipped open still counts as a stop and takes an index.
      if (read && info.op == PTRACE_SYSCALL_INFO_ENTRY && stopOptions.withoutUnnamedFiles &&
          SkipUnnamedFileOpen(tid, info))
        skipping.insert(tid);
      if (read && info.op == PTRACE_SYSCALL_INFO_EXIT && skipping.erase(tid)) FailSkippedCall(tid);
    } else if (status >> 16 != 0) {
      // A clone, fork or exec event: nothing to pass on.
    } else if (signal == SIGSTOP && !known.count(tid)) {
      // The SIGSTOP is swallowed, since passing it on would halt the new thread.
      known.insert(tid);  // a new thread's first stop
    } else {
      deliver = signal;
    }
    ::ptrace(PTRACE_SYSCALL, tid, nullptr, (void*)(long)deliver);
  }
}

}  // namespace vlmtest
