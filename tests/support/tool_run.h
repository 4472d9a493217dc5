// Running a peer tool (ffprobe, mutagen, ...) as an oracle: what it prints
// on its standard output and error, and whether it exited with 0.
#pragma once
#include <string>

#include "support/peer_tools.h"

namespace vlmtest {

struct ToolRun {
  bool ok = false;
  std::string output;
};

inline ToolRun RunTool(const std::string& command) {
  ToolRun run;
  int status = -1;
  run.output = Output(command + " 2>&1", &status);
  run.ok = status == 0;
  return run;
}

}  // namespace vlmtest
