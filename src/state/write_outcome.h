// What a writer did with a file, in words a host can show. A write that did
// not happen is never reported as one: only Written, Unchanged and NoWriter
// count as success.
#pragma once
#include <string>

#include "vlm/write_target.h"

namespace vlm {

enum class WriteStatus {
  Written,             // the file now holds the tags
  Unchanged,           // the file already held them: nothing was written
  NoWriter,            // the type has no writer; the file was left alone
  Refused,             // a layout the writer does not write
  IoError,
  NoSpace,
  NoPermission,
  CannotOpen,
  ChangedDuringWrite,  // another process changed the file during the write
  ChangedSinceRead,    // the file is not what the read saw
  Busy,                // another process held the file's lock past the wait
  CuesNotSupported,    // the format cannot hold the changed cue points
};

struct WriteOutcome {
  WriteStatus status = WriteStatus::Written;
  int error = 0;       // errno where there is one
  std::string detail;  // what was refused or failed, for the error record

  bool ok() const {
    return status == WriteStatus::Written || status == WriteStatus::Unchanged || status == WriteStatus::NoWriter;
  }
  static WriteOutcome Done() { return {}; }
  static WriteOutcome Same() { return {WriteStatus::Unchanged, 0, {}}; }
  static WriteOutcome Refuse(std::string why) { return {WriteStatus::Refused, 0, std::move(why)}; }
  // ENOSPC and EDQUOT are no space, EACCES, EPERM and EROFS no permission,
  // ENOENT cannot open; anything else is an I/O error.
  static WriteOutcome FromErrno(int err, std::string what = {});
};

// What a writer reported, corrected by what its file steps ran into: a
// writer that saw only "it did not work" gets the real cause (the errno, a
// change under the write), and one that ignored a failed step is not
// believed.
WriteOutcome WithCauseOf(WriteOutcome said, const WriteTarget::StepFailure& failure);

// One sentence naming the cause and the file, for the error record.
std::string DescribeOutcome(const WriteOutcome& outcome, const std::string& path);

}  // namespace vlm
