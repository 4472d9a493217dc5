#include <cstdio>

#include "commands.h"
#include "interrupts.h"
#include "options.h"

int main(int argc, char** argv) {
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
