/*
 * Turns the end of a write into a status and a sentence for the host. FromErrno sorts error
 * numbers into statuses, WithCauseOf puts a recorded step failure in place of the writer's own
 * report, and DescribeOutcome words the result.
 */
#include "state/write_outcome.h"

#include <cerrno>
#include <cstring>

namespace vlm {

WriteOutcome WriteOutcome::FromErrno(int err, std::string what) {
  WriteStatus status = WriteStatus::IoError;
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      status = WriteStatus::NoSpace;
      break;
    case EACCES:
    case EPERM:
    case EROFS:
      status = WriteStatus::NoPermission;
      break;
    case ENOENT:
    case ENOTDIR:
      status = WriteStatus::CannotOpen;
      break;
    default:
      break;
  }
  return {status, err, std::move(what)};
}

WriteOutcome WithCauseOf(WriteOutcome said, const WriteTarget::StepFailure& failure) {
  // NoWriter stands even when a step failed.
  if (!failure.failed || said.status == WriteStatus::NoWriter) return said;
  // The detail of a claimed success would not explain the failure, so it is dropped.
  std::string detail = said.ok() ? std::string() : said.detail;
  // Where the new content was kept matters more than the writer's detail and replaces it.
  if (!failure.keptCopy.empty()) detail = "the new content is kept in " + failure.keptCopy;
  // Tested before the error number, so a change under the write is reported as such even if an
  // error was recorded too.
  if (failure.changed) return {WriteStatus::ChangedDuringWrite, 0, std::move(detail)};
  return WriteOutcome::FromErrno(failure.error, std::move(detail));
}

// The parts are cause, detail, system error text and path, as in "there is no space left for the
// write: detail (system text): path". The success statuses give an empty string.
std::string DescribeOutcome(const WriteOutcome& o, const std::string& path) {
  std::string cause;
  switch (o.status) {
    case WriteStatus::Written:
    case WriteStatus::Unchanged:
    case WriteStatus::NoWriter:
      return {};
    case WriteStatus::Refused:
      cause = "the tags could not be written";
      break;
    case WriteStatus::IoError:
      cause = "an I/O error stopped the write";
      break;
    case WriteStatus::NoSpace:
      cause = "there is no space left for the write";
      break;
    case WriteStatus::NoPermission:
      cause = "permission to write the file was denied";
      break;
    case WriteStatus::CannotOpen:
      cause = "the file could not be opened";
      break;
    case WriteStatus::ChangedDuringWrite:
      cause = "the file changed while it was being written";
      break;
    case WriteStatus::ChangedSinceRead:
      cause = "the file changed since it was read";
      break;
    case WriteStatus::Busy:
      cause = "busy: another process holds the file";
      break;
    case WriteStatus::CuesNotSupported:
      cause = "cue points of this format cannot be written";
      break;
  }
  if (!o.detail.empty()) cause += ": " + o.detail;
  if (o.error != 0 && o.status != WriteStatus::Refused) cause += std::string(" (") + std::strerror(o.error) + ")";
  return cause + ": " + path;
}

}  // namespace vlm
