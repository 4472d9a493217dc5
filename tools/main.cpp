#include <cstdio>
#include <cstring>

#include "commands.h"

namespace tool {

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
  static const struct {
    const char* name;
    int (*run)(int, char**);
  } kCommands[] = {
      {"info", tool::InfoCommand},   {"set", tool::SetCommand},       {"cues", tool::CuesCommand},
      {"query", tool::QueryCommand}, {"genre", tool::GenreCommand},   {"call", tool::CallCommand},
      {"register", tool::RegisterCommand}, {"unregister", tool::UnregisterCommand},
  };
  for (const auto& c : kCommands)
    if (!std::strcmp(cmd, c.name)) return c.run(argc - 2, argv + 2);
  std::fprintf(stderr, "sonometa2: unknown command '%s'\n%s", cmd, tool::kMainHelp);
  return 2;
}
