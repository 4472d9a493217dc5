// The type queries: each looks into the file's content through the probes of
// the formats.
#include "avi/avi_format.h"
#include "state/errors.h"
#include "object/file_type.h"
#include "object/format_table.h"
#include "object/sonometa2_object.h"
#include "mpeg/mpeg_format.h"
#include "musepack/musepack_format.h"
#include "ogg/ogg_format.h"
#include "vlm/interface_guard.h"
#include "vlm/opened_file.h"
#include "vlmsonometa2/wma_metadata.h"
#include "wave/wave_format.h"
#include "wma/wma_format.h"

namespace vlm {
namespace {

// A probe may also answer below 0, a firm "not audio"; for a single-format query that is the same
// no as 0.
bool Positive(int answer) { return answer > 0; }
// ProbeMPEGFile answers with the layer number, so IsMP3File and IsMP2File share one probe and
// differ only in the number they accept.
bool LayerThree(int answer) { return answer == 3; }
bool LayerTwo(int answer) { return answer == 2; }

// VARIANT_TRUE is -1, not 1, so a C++ bool must be translated and not just cast.
VARIANT_BOOL Bool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

// The file a query looks into, opened once for every probe it runs.
// Non-blocking, so that a named pipe given for a file cannot hang the open.
class QueriedFile {
 public:
  explicit QueriedFile(const FileName& name) : file_(name.path, O_RDONLY | O_NONBLOCK | O_NOCTTY), bytes_(file_.fd()) {}
  // Only a regular file that opens is looked into.
  bool readable() const { return bytes_.Length() >= 0; }
  const ByteSource& bytes() const { return bytes_; }

 private:
  // Must stay declared before bytes_: members are built in declaration order, and bytes_ is built
  // from this one's descriptor.
  OpenedFile file_;
  FileBytes bytes_;
};

}  // namespace

// The result is set to false before the file is opened, so a failed call leaves a defined value
// too. The probe's number becomes a yes or no only through accept. Unlike IsAudioFile and
// IsInfoSupported, this leaves the object's current type alone.
HRESULT CSonometa2::RunProbe(BSTR fileName, VARIANT_BOOL* result, bool (*accept)(int),
                             int (*probe)(const ByteSource&)) try {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  const QueriedFile file(MakeFileName(fileName));
  if (!file.readable()) return ReportFailure(Failure::FileAccess);
  *result = Bool(accept(probe(file.bytes())));
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::IsWAVFile(BSTR f, VARIANT_BOOL* r) { return RunProbe(f, r, Positive, ProbeWAVFile); }
HRESULT CSonometa2::IsMP3File(BSTR f, VARIANT_BOOL* r) { return RunProbe(f, r, LayerThree, ProbeMPEGFile); }
HRESULT CSonometa2::IsMP2File(BSTR f, VARIANT_BOOL* r) { return RunProbe(f, r, LayerTwo, ProbeMPEGFile); }
HRESULT CSonometa2::IsMPCFile(BSTR f, VARIANT_BOOL* r) { return RunProbe(f, r, Positive, ProbeMPCFile); }
HRESULT CSonometa2::IsAVIFile(BSTR f, VARIANT_BOOL* r) { return RunProbe(f, r, Positive, ProbeAVIFile); }
HRESULT CSonometa2::IsOggVorbisFile(BSTR f, VARIANT_BOOL* r) try {
  return RunProbe(f, r, Positive, ProbeOggVorbisFile);
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::IsWMAFile(BSTR fileName, VARIANT_BOOL* result) try {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  IWmaMetadata* wma = state_.wma.get();
  // Without a WMA component the answer is a plain no, given before the file is opened, so even a
  // missing file raises no error here.
  if (!wma) return S_OK;
  const FileName name = MakeFileName(fileName);
  const QueriedFile file(name);
  if (!file.readable()) return ReportFailure(Failure::FileAccess);
  HRESULT opened = OpenWmaFile(wma, file.bytes(), name);
  // Starts as an error, so if get_ErrorCode fails without setting it, the file is not taken for
  // WMA.
  LONG code = 1;
  wma->get_ErrorCode(&code);
  *result = Bool(opened == S_OK && code == 0);
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

// A format's probeInState, which is also given the object's state, goes before its plain probe. An
// unknown type or a row with neither gives 0, which lets a search go on to the next row.
int CSonometa2::ProbeOfType(SHORT type, const ByteSource& file, const FileName& name) {
  const FormatDescriptor* format = FormatOfType(type);
  if (!format) return 0;
  if (format->probeInState) return format->probeInState(state_, file, name);
  return format->probe ? format->probe(file) : 0;
}

HRESULT CSonometa2::IsAudioFile(BSTR fileName, VARIANT_BOOL* result) try {
  // Done before the checks, so the object's type follows the file name even when the call then
  // fails.
  SetTypeFromExtension(fileName);
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  const FileName name = MakeFileName(fileName);
  const QueriedFile file(name);
  if (!file.readable()) return ReportFailure(Failure::FileAccess);
  const SHORT own = state_.Type;
  if (own == TYPE_NONE) {
    // One try over every probe, stopping at the first answer other than 0.
    for (const FormatDescriptor* format : AllFormats()) {
      int a = ProbeOfType(format->type, file.bytes(), name);
      if (a != 0) {
        *result = Bool(a > 0);
        break;
      }
    }
    return S_OK;
  }
  // Only a positive answer settles it here. A negative one from the extension's own format does
  // not end the search: an MP3 stream named ".avi" is refused by the AVI probe, then found by the
  // MPEG probe in the loop below.
  if (ProbeOfType(own, file.bytes(), name) > 0) {
    *result = VARIANT_TRUE;
    return S_OK;
  }
  // Here the first nonzero answer decides, negative ones included, so the order of the table
  // matters.
  for (const FormatDescriptor* format : AllFormats()) {
    if (format->type == own) continue;
    int a = ProbeOfType(format->type, file.bytes(), name);
    if (a != 0) {
      *result = Bool(a > 0);
      break;
    }
  }
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::IsInfoSupported(BSTR fileName, VARIANT_BOOL* result) try {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  // Only the format named by the extension is asked, with no search through the others. A file
  // that cannot be opened gives false with S_OK, where IsAudioFile reports a failure.
  SetTypeFromExtension(fileName);
  const FormatDescriptor* format = FormatOfType(state_.Type);
  // No file check is made here, but only a regular file is probed.
  if (format && format->infoSupported) {
    const FileName name = MakeFileName(fileName);
    if (const QueriedFile file(name); file.readable()) *result = Bool(ProbeOfType(state_.Type, file.bytes(), name) > 0);
  }
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

}  // namespace vlm
