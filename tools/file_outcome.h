// What a command hands back for one file it reads and may write: its output,
// and its failures and warnings said as "sonometa2 <command>: <file>: ...".
#pragma once
#include <optional>
#include <string>

#include "file_reading.h"
#include "ordered_runner.h"

namespace tool {

class FileOutcome {
 public:
  FileOutcome(const std::string& command, const std::string& file);

  // Says why on standard error and marks the file failed; the result so far.
  FileResult Fail(const std::string& why);
  void Warn(const std::string& what);
  // Unless the file was read, the result that ends its run: the component
  // could not be created, or the read's error followed by suffix.
  std::optional<FileResult> EndUnlessRead(const FileRead& read, const std::string& suffix);

  FileResult result;

 private:
  std::string prefix_;
};

}  // namespace tool
