// Running a peer tool (ffprobe, mutagen, ...) as an oracle: what it prints
// on its standard output and error, and whether it exited with 0.
#pragma once
#include <cstdio>
#include <string>

namespace vlmtest {

struct ToolRun {
  bool ok = false;
  std::string output;
};

inline ToolRun RunTool(const std::string& command) {
  ToolRun run;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) run.output.append(buffer, n);
  run.ok = ::pclose(p) == 0;
  return run;
}

}  // namespace vlmtest
