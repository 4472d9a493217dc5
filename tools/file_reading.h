// Reading one file the way every subcommand does: one object, the options
// applied, the MPEG tag chosen, and the verdict on whether the file was
// really read.
#pragma once
#include <optional>
#include <string>

#include "options.h"
#include "vlm/unknown.h"
#include "vlmsonometa2/sonometa2.h"

namespace tool {

// "RIFF WAVE", "MPEG audio", ... for a type code; "" for none.
std::string TypeName(SHORT type);

// Whose object reads: one of the read's own (needed for a write), or the
// thread's (see ThreadSonometa2).
enum class ObjectUse { Own, Thread };

class FileRead {
 public:
  // Reads file with the options; tagVersion 1 or 2 for MPEG files, 0 to
  // choose by the file's tags.
  FileRead(const std::string& file, const Options& options, int tagVersion = 0, ObjectUse use = ObjectUse::Own);
  FileRead(const FileRead&) = delete;
  FileRead& operator=(const FileRead&) = delete;

  ISonometa2* object() const { return obj_; }
  HRESULT createFailure() const { return createFailure_; }
  // The read's status: the component's, or the failure's when the file
  // holds no audio of a type the component reads.
  HRESULT status() const { return status_; }
  SHORT type() const { return type_; }
  // The tag version read from an MPEG file that has that tag.
  std::optional<int> tagVersion() const { return tagVersion_; }
  int versionUsed() const { return versionUsed_; }
  // Why the file does not count as read: the component's error record, or
  // no audio of the type its name says ("not an MPEG audio file (the
  // content is plain text)", "unsupported format: FLAC").
  const std::optional<std::string>& error() const { return error_; }
  // What a read that succeeded left out, as the component's error record
  // says ("the file holds 43690 cue points more than ...").
  const std::optional<std::string>& warning() const { return warning_; }
  bool ok() const { return !error_ && obj_; }

 private:
  // Reads the file with versionUsed_, noting the status and the type.
  void Read(const std::string& file);

  vlm::ComPtr<ISonometa2> own_;  // the read's own object, when it has one
  ISonometa2* obj_ = nullptr;     // the object that reads
  HRESULT createFailure_ = S_OK;
  HRESULT status_ = S_OK;
  SHORT type_ = TYPE_NONE;
  std::optional<int> tagVersion_;
  int versionUsed_ = 0;
  std::optional<std::string> error_;
  std::optional<std::string> warning_;
};

}  // namespace tool
