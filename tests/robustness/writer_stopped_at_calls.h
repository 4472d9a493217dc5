// Runs a command with every one of its threads stopped (ptrace) at the entry
// of each system call that can change a file or what names it, and at its
// exit, so that a test can look at the disk while the writer stands still
// there: the state a power cut at that moment would leave.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace vlmtest {

struct CallStop {
  pid_t pid;        // the command's process
  long call;        // the system call's number
  int index;        // 0 for the first stop, then 1, 2, ...
  bool exiting;     // the process is ending (exit_group): its outcome is decided
};

struct StopOptions {
  // Every open of an unnamed file (O_TMPFILE) fails with EOPNOTSUPP, as on
  // a file system that has none.
  bool withoutUnnamedFiles = false;
};

// Runs args[0] with `args`; standard error goes to `errorFile`. Calls
// `atStop` at each stop. The exit status, or -1 when it did not exit by
// itself (a signal, or it could not be traced).
int RunStoppedAtFileCalls(const std::vector<std::string>& args, const std::string& errorFile,
                          const std::function<void(const CallStop&)>& atStop, StopOptions options = {});

}  // namespace vlmtest
