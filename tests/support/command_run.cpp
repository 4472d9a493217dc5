/*
 * Starts a command without waiting for it, so that several can run at once, and later collects its
 * exit status and error text. The CommandRun ties the process id to its error file; FinishCommand
 * reaps the process and deletes the file, so each run is finished once.
 */
#include "support/command_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

extern char** environ;

namespace vlmtest {

CommandRun StartCommand(const std::vector<std::string>& args, const std::string& dir) {
  static std::atomic<int> serial{0};
  CommandRun run;
  // Process id and serial number together keep the names apart when several runs share one
  // directory.
  run.errorFile = dir + "/.stderr-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // The spawned program finds the end of its arguments by this null.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, run.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) run.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

int FinishCommand(const CommandRun& run, std::string* errors) {
  int status = 0;
  if (run.pid < 0 || ::waitpid(run.pid, &status, 0) != run.pid) return -1;
  if (errors) {
    std::ifstream f(run.errorFile);
    std::stringstream s;
    s << f.rdbuf();
    *errors = s.str();
  }
  ::unlink(run.errorFile.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vlmtest
