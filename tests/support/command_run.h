// Runs the sonometa2 command as a separate process, for tests of what
// several processes do to one file at once.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace vlmtest {

struct CommandRun {
  pid_t pid = -1;
  std::string errorFile;  // where its standard error goes
};

// Starts the command with these arguments; its standard error goes to a
// file in `dir`.
CommandRun StartCommand(const std::vector<std::string>& args, const std::string& dir);
// Waits for it: the exit status (-1 when it did not exit by itself), and
// what it wrote to standard error.
int FinishCommand(const CommandRun& run, std::string* errors = nullptr);

}  // namespace vlmtest
