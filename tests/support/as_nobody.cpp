#include "support/as_nobody.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vlmtest {

namespace {

// In a forked child: drops the groups and ids for good, or ends the child.
void BecomeNobody() {
  // Groups first: once the user id is dropped they cannot be changed.
  if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
      ::setresuid(kNobody, kNobody, kNobody) != 0 || ::geteuid() == 0)
    ::_exit(126);
}

}  // namespace

int StartAsNobody(const std::function<void()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    BecomeNobody();
    body();
    ::_exit(0);
  }
  return pid;
}

void StopChild(int pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

int RunAsNobody(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    BecomeNobody();
    ::_exit(body() & 0x7f);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 126) return -1;
  return WEXITSTATUS(status);
}

}  // namespace vlmtest
