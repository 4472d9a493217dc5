// Error reporting: the component's status codes with their messages, and the
// per-thread error record that goes with a failure.
#pragma once
#include <string>

#include "state/write_outcome.h"
#include "vlm/guid.h"
#include "vlm/hresult.h"

namespace vlm {

// The component's failure numbers as its operations return them. Failure
// -10 - k has the status 0x80040301 + k; every other number is unexpected.
enum class Failure : int {
  None = 0,
  Busy = -10,
  OutOfMemory = -11,
  FormatFile = -12,
  FormatNotSupported = -13,
  OutputDriver = -14,
  InputDriver = -15,
  MixerDriver = -16,
  AcmDriver = -17,
  FileAccess = -18,
  InvalidOperation = -19,
  InvalidParameter = -20,
  AspiDriver = -21,
  NotInstalled = -22,
  IndexOutOfRange = -23,
  StreamClosed = -24,
};

// The message of status index 0 to 15 (0x80040300 + index).
const char16_t* StatusMessage(int index);

// Builds the error record, sets it on the calling thread, returns status.
HRESULT ReportError(REFCLSID clsid, const char16_t* description, DWORD helpContext,
                    const char16_t* helpFile, REFIID iid, HRESULT status);

// The component's failure numbers (-10 to -24) to statuses; 0 reports
// nothing and returns S_OK, numbers without a row report AUDIO_E_UNEXPECTED.
HRESULT ReportFailure(int failureNumber);
inline HRESULT ReportFailure(Failure failure) { return ReportFailure(static_cast<int>(failure)); }

// Status of a failure number without reporting (0 gives S_OK).
HRESULT StatusOfFailure(int failureNumber);
inline HRESULT StatusOfFailure(Failure failure) { return StatusOfFailure(static_cast<int>(failure)); }

// S_OK for a write that succeeded; otherwise the status of its cause, with
// an error record that names the cause and the file.
HRESULT ReportWriteOutcome(const WriteOutcome& outcome, const std::string& path);

}  // namespace vlm
