#include <cstdio>
#include <new>

#include "commands.h"
#include "interrupts.h"
#include "options.h"

namespace {

int RunCommand(int argc, char** argv) {
  tool::ParsedCommandLine line = tool::ParseCommandLine(argc, argv);
  std::fputs(line.out.c_str(), stdout);
  std::fputs(line.err.c_str(), stderr);
  if (!line.options) return line.exitCode;
  tool::WatchInterrupts();
  int status = tool::Run(*line.options);
  if (tool::InterruptTaken()) tool::AwaitEndAfterInterrupt();
  std::fflush(stdout);
  return status;
}

}  // namespace

// Memory that runs out outside any one file's work (the command line, the
// list of files) ends the command with a message, not an abort.
int main(int argc, char** argv) {
  try {
    return RunCommand(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs("sonometa2: out of memory\n", stderr);
    return 1;
  }
}
