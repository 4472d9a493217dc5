/*
 * Turns the component's failure numbers and write outcomes into HRESULTs, and sets an error record
 * for the host along the way. Both reporting paths end in ReportError, while StatusOfFailure only
 * converts.
 */
#include "state/errors.h"

#include "vlm/codepage.h"
#include "vlm/errorinfo.h"
#include "vlm/objects.h"
#include "vlmsonometa2/sonometa2.h"

namespace vlm {
namespace {

// Indexed by IndexOfFailure, so the order must follow the Failure numbers.
const char16_t* const kMessages[16] = {
    u"Unexpected error.",
    u"Busy error.",
    u"Exceeded available memory.",
    u"FormatFile error.",
    u"Format is not supported.",
    u"Output Driver error.",
    u"Input Driver error.",
    u"Mixer Driver error.",
    u"ACM Driver error.",
    u"File Access error.",
    u"Invalid operation.",
    u"Invalid parameter(argument).",
    u"Aspi Driver error.",
    u"Control(object) isn't installed.",
    u"Index is out of range.",
    u"The stream is closed or unavailable.",
};

// For example, -18 (FileAccess) gives -9 + 18 = 9, the "File Access error." entry.
int IndexOfFailure(int failureNumber) {
  // -10 is index 1, ..., -24 is index 15.
  if (failureNumber <= -10 && failureNumber >= -24) return -9 - failureNumber;
  return 0;
}

}  // namespace

const char16_t* StatusMessage(int index) {
  if (index < 0 || index > 15) index = 0;
  return kMessages[index];
}

HRESULT ReportError(REFCLSID clsid, const char16_t* description, DWORD helpContext,
                    const char16_t* helpFile, REFIID iid, HRESULT status) {
  LPOLESTR progId = nullptr;
  // Without a registered ProgID the record is still set, only with no source.
  const bool named = SUCCEEDED(ProgIDFromCLSID(clsid, &progId)) && progId;
  SetErrorRecord({.description = description, .interfaceId = &iid, .source = named ? progId : nullptr,
                  .helpContext = helpContext, .helpFile = helpFile});
  CoTaskMemFree(progId);
  // A report must not look like success, so S_OK becomes DISP_E_EXCEPTION.
  return status == S_OK ? DISP_E_EXCEPTION : status;
}

HRESULT StatusOfFailure(int failureNumber) {
  if (failureNumber == 0) return S_OK;
  // The index is added to the base status: -18 gives 0x80040309, and an unknown number gives
  // 0x80040300.
  return (HRESULT)(0x80040300u + (uint32_t)IndexOfFailure(failureNumber));
}

HRESULT ReportWriteOutcome(const WriteOutcome& outcome, const std::string& path) {
  if (outcome.ok()) return S_OK;
  // Stands for each status that has no case of its own below.
  Failure failure = Failure::FileAccess;
  switch (outcome.status) {
    case WriteStatus::Refused:
      failure = Failure::FormatFile;
      break;
    case WriteStatus::ChangedDuringWrite:
    case WriteStatus::ChangedSinceRead:
    case WriteStatus::Busy:
      failure = Failure::Busy;
      break;
    case WriteStatus::CuesNotSupported:
      failure = Failure::InvalidOperation;
      break;
    default:
      break;
  }
  // The fixed sentence serves when the description does not convert from UTF-8.
  std::u16string text = Utf8ToWide(DescribeOutcome(outcome, path)).value_or(u"The tags could not be written.");
  return ReportError(CLSID_Sonometa2, text.c_str(), 0, nullptr, IID_ISonometa2, StatusOfFailure(failure));
}

HRESULT ReportFailure(int failureNumber) {
  if (failureNumber == 0) return S_OK;
  int index = IndexOfFailure(failureNumber);
  return ReportError(CLSID_Sonometa2, StatusMessage(index), 0, nullptr, IID_ISonometa2,
                     StatusOfFailure(failureNumber));
}

}  // namespace vlm
