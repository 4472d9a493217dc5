// Error reporting: the component's status codes with their messages, and the
// per-thread error record that goes with a failure.
#pragma once
#include <string>

#include "state/write_outcome.h"
#include "vlm/guid.h"
#include "vlm/hresult.h"

namespace vlm {

// The message of status index 0 to 15 (0x80040300 + index).
const char16_t* StatusMessage(int index);

// Builds the error record, sets it on the calling thread, returns status.
HRESULT ReportError(REFCLSID clsid, const char16_t* description, DWORD helpContext,
                    const char16_t* helpFile, REFIID iid, HRESULT status);

// The component's failure numbers (-10 to -24) to statuses; 0 reports
// nothing and returns S_OK, numbers without a row report AUDIO_E_UNEXPECTED.
HRESULT ReportFailure(int failureNumber);

// Status of a failure number without reporting (0 gives S_OK).
HRESULT StatusOfFailure(int failureNumber);

// S_OK for a write that succeeded; otherwise the status of its cause, with
// an error record that names the cause and the file.
HRESULT ReportWriteOutcome(const WriteOutcome& outcome, const std::string& path);

}  // namespace vlm
