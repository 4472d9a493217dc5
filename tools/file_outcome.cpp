/*
 * Collects one file's messages, exit code and result under a common prefix; messages are appended,
 * so earlier warnings stay in front of a failure.
 */
#include "file_outcome.h"

#include "text_escape.h"

namespace tool {

FileOutcome::FileOutcome(const std::string& command, const std::string& file)
    : prefix_("sonometa2 " + command + ": " + EscapeForTerminal(file) + ": ") {}

FileResult FileOutcome::Fail(const std::string& why) {
  result.err += prefix_ + why + "\n";
  result.exitCode = 1;
  return result;
}

void FileOutcome::Warn(const std::string& what) { result.err += prefix_ + "warning: " + what + "\n"; }

std::optional<FileResult> FileOutcome::EndUnlessRead(const FileRead& read, const std::string& suffix) {
  // Tested before ok(), which is false here too but with no error() to dereference.
  if (!read.object()) {
    result.createFailure = read.createFailure();
    return result;
  }
  if (!read.ok()) return Fail(*read.error() + suffix);
  if (read.warning()) Warn(*read.warning());
  return std::nullopt;
}

}  // namespace tool
