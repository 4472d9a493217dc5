// From parsed options to the subcommand: the code page first (before the
// component reads any text), then the file list.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands.h"
#include "file_list.h"
#include "output.h"
#include "vlm/codepage.h"

namespace tool {
namespace {

int Usage(const char* command, const std::string& message) {
  std::fprintf(stderr, "sonometa2 %s: %s\nTry 'sonometa2 %s --help'.\n", command, message.c_str(), command);
  return 2;
}

const char* NameOf(Command c) {
  static const char* const kNames[] = {"info", "set", "cues", "query", "genre", "call", "register", "unregister", ""};
  return kNames[(int)c];
}

bool WorksOnFiles(Command c) {
  return c == Command::Info || c == Command::Set || c == Command::Cues || c == Command::Query;
}

int OnFiles(const Options& o, FileFeed& files) {
  switch (o.command) {
    case Command::Info: return InfoCommand(o, files);
    case Command::Set: return SetCommand(o, files);
    case Command::Cues: return CuesCommand(o, files);
    default: return QueryCommand(o, files);
  }
}

bool KnownCodePage(unsigned cp) { return vlm::CodePageToWide(cp, "A").has_value(); }

}  // namespace

int Run(const Options& o) {
  const char* name = NameOf(o.command);
  // The component decodes the 8-bit texts of files in its own code page,
  // 1252 unless told otherwise; the locale only shapes what is printed.
  if (o.codePage) {
    if (!KnownCodePage(*o.codePage)) return Usage(name, "--codepage " + std::to_string(*o.codePage) + ": unknown code page");
    ::setenv("VLM_ANSI_CODEPAGE", std::to_string(*o.codePage).c_str(), 1);
  } else if (const char* env = std::getenv("VLM_ANSI_CODEPAGE"); env && *env) {
    char* end = nullptr;
    unsigned long cp = std::strtoul(env, &end, 10);
    if (*end || cp == 0 || cp > 65535 || !KnownCodePage((unsigned)cp))
      return Usage(name, std::string("VLM_ANSI_CODEPAGE=") + env + ": unknown code page");
  }
  std::setlocale(LC_CTYPE, "");
  // The component reads the setting once, when it first traces.
  if (o.trace) ::setenv("VLM_TRACE", "1", 1);

  if (WorksOnFiles(o.command)) {
    FileFeed files(o.files, o.filesFrom, o.recursive, stdin);
    // Records are not held back while the list waits on its writer.
    files.SetOnWait([](bool waiting) { Output::Get().WriteAtOnce(waiting); });
    std::string error;
    if (!files.Start(&error)) return Usage(name, error);
    if (files.empty()) return Usage(name, "no file given");
    int status = OnFiles(o, files);
    // A list that names a directory without -r, or that cannot be read on:
    // the files before it were worked on.
    if (!files.error().empty()) return Usage(name, files.error());
    return status;
  }
  switch (o.command) {
    case Command::Genre: return GenreCommand(o);
    case Command::Call: return CallCommand(o);
    case Command::Register: return RegisterCommand(o, true);
    case Command::Unregister: return RegisterCommand(o, false);
    default: break;
  }
  return 0;
}

}  // namespace tool
