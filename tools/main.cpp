#include <cstdio>
#include <cstring>

#include "commands.h"

namespace tool {

const char* const kMainHelp =
    "usage: sonometa2 <command> [options] [FILE...]\n"
    "\n"
    "commands:\n"
    "  info     print what a file holds: format, duration, tags, cue points\n"
    "\n"
    "Run 'sonometa2 <command> --help' for the options of a command.\n";

const char* const kInfoHelp =
    "usage: sonometa2 info [--json] [--fast] [--tag-version N] [--no-wma] FILE...\n"
    "\n"
    "  --json            one JSON object per file, one per line\n"
    "  --fast            skip the MPEG frame walk (estimated bit rates)\n"
    "  --tag-version N   MPEG tag to read: 1 = ID3v1 (default), 2 = ID3v2\n"
    "  --no-wma          switch the WMA metadata component off\n"
    "\n"
    "Exit status: 0 when every file was read, 1 otherwise, 2 for a usage error.\n";

int UsageError(const char* command, const char* message) {
  std::fprintf(stderr, "sonometa2 %s: %s\nTry 'sonometa2 %s --help'.\n", command, message, command);
  return 2;
}

}  // namespace tool

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(tool::kMainHelp, stderr);
    return 2;
  }
  const char* cmd = argv[1];
  if (!std::strcmp(cmd, "--help") || !std::strcmp(cmd, "-h") || !std::strcmp(cmd, "help")) {
    std::fputs(tool::kMainHelp, stdout);
    return 0;
  }
  if (!std::strcmp(cmd, "info")) return tool::InfoCommand(argc - 2, argv + 2);
  std::fprintf(stderr, "sonometa2: unknown command '%s'\n%s", cmd, tool::kMainHelp);
  return 2;
}
