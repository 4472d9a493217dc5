// The type queries: each looks into the file's content through the probes of
// the formats.
#include "avi/avi_format.h"
#include "core/errors.h"
#include "core/file_type.h"
#include "core/sonometa2_object.h"
#include "mpeg/mpeg_format.h"
#include "musepack/musepack_format.h"
#include "ogg/ogg_format.h"
#include "vlm/fileutil.h"
#include "vlmsonometa2/wma_metadata.h"
#include "wave/wave_format.h"

namespace vlm {
namespace {

// A probe answers above 0 for a match and 0 when it finds nothing; IsAudioFile also takes a
// negative answer as a definite no.
bool Positive(int answer) { return answer > 0; }
bool LayerThree(int answer) { return answer == 3; }
bool LayerTwo(int answer) { return answer == 2; }

VARIANT_BOOL Bool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

// 1 when the held WMA component opens the file without error, else 0.
int ProbeWMAFile(AudioState& state, const FileName& name) {
  if (!state.wma) return 0;
  state.wma->OpenFile(name.wide);
  LONG code = 1;  // a call that fills nothing counts as an error
  state.wma->get_ErrorCode(&code);
  return code == 0 ? 1 : 0;
}

}  // namespace

// The result is set to false before the file is checked, so a caller has a defined value even when
// the unreadable-file error comes back. The probe's number becomes yes or no only through accept,
// which lets one probe serve several queries.
HRESULT CSonometa2::RunProbe(BSTR fileName, VARIANT_BOOL* result, bool (*accept)(int),
                             int (*probe)(const std::string&)) {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  HRESULT hr = ReportIfUnreadable(fileName);
  if (FAILED(hr)) return hr;
  *result = Bool(accept(probe(MakeFileName(fileName).path)));
  return S_OK;
}

HRESULT CSonometa2::IsWAVFile(BSTR f, VARIANT_BOOL* r) { return RunProbe(f, r, Positive, ProbeWAVFile); }
// ProbeMPEGFile answers with the layer: 3 is true here and false in IsMP2File, and 1 is false in
// both.
HRESULT CSonometa2::IsMP3File(BSTR f, VARIANT_BOOL* r) { return RunProbe(f, r, LayerThree, ProbeMPEGFile); }
HRESULT CSonometa2::IsMP2File(BSTR f, VARIANT_BOOL* r) { return RunProbe(f, r, LayerTwo, ProbeMPEGFile); }
HRESULT CSonometa2::IsMPCFile(BSTR f, VARIANT_BOOL* r) { return RunProbe(f, r, Positive, ProbeMPCFile); }
HRESULT CSonometa2::IsAVIFile(BSTR f, VARIANT_BOOL* r) { return RunProbe(f, r, Positive, ProbeAVIFile); }
HRESULT CSonometa2::IsOggVorbisFile(BSTR f, VARIANT_BOOL* r) {
  return RunProbe(f, r, Positive, ProbeOggVorbisFile);
}

HRESULT CSonometa2::IsWMAFile(BSTR fileName, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  // Without the WMA component the answer is a plain false with S_OK, and the file is not even
  // checked for readability.
  if (!state_.wma) return S_OK;
  HRESULT hr = ReportIfUnreadable(fileName);
  if (FAILED(hr)) return hr;
  HRESULT opened = state_.wma->OpenFile(fileName);
  LONG code = 1;
  state_.wma->get_ErrorCode(&code);
  *result = Bool(opened == S_OK && code == 0);
  return S_OK;
}

// A type without a case answers 0, so the loops in IsAudioFile simply move on to the next type.
int CSonometa2::ProbeOfType(SHORT type, const FileName& name) {
  switch (type) {
    case TYPE_WAV: return ProbeWAVFile(name.path);
    case TYPE_MPEG: return ProbeMPEGFile(name.path);
    case TYPE_OGG: return ProbeOggVorbisFile(name.path);
    case TYPE_MPC: return ProbeMPCFile(name.path);
    case TYPE_AVI: return ProbeAVIFile(name.path);
    case TYPE_WMA: return ProbeWMAFile(state_, name);
    default: return 0;
  }
}

HRESULT CSonometa2::IsAudioFile(BSTR fileName, VARIANT_BOOL* result) {
  // Runs ahead of the pointer check, so the type is set from the name even when the call then
  // fails.
  SetTypeFromExtension(fileName);
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  HRESULT hr = ReportIfUnreadable(fileName);
  if (FAILED(hr)) return hr;
  FileName name = MakeFileName(fileName);
  // The order matters, since the first nonzero answer decides. If WAV gives 0 and MPEG gives -1,
  // the result is false and Ogg is not tried.
  static const SHORT kOrder[] = {TYPE_WAV, TYPE_MPEG, TYPE_OGG, TYPE_MPC, TYPE_AVI, TYPE_WMA};
  const SHORT own = state_.Type;
  if (own == TYPE_NONE) {
    // One try over every probe, stopping at the first answer other than 0.
    for (SHORT t : kOrder) {
      int a = ProbeOfType(t, name);
      if (a != 0) {
        *result = Bool(a > 0);
        break;
      }
    }
    return S_OK;
  }
  // For the type the extension suggests, only a positive answer settles the matter. A 0 or a
  // negative one still lets the other probes run, so a file with a misleading extension can be
  // recognised.
  if (ProbeOfType(own, name) > 0) {
    *result = VARIANT_TRUE;
    return S_OK;
  }
  for (SHORT t : kOrder) {
    // This type has already been probed above.
    if (t == own) continue;
    int a = ProbeOfType(t, name);
    if (a != 0) {
      *result = Bool(a > 0);
      break;
    }
  }
  return S_OK;
}

// The extension picks the one probe to run, and the content must then agree with it. AVI, WMA and
// unknown types stay false, and an unreadable file also gives false with S_OK rather than an
// error.
HRESULT CSonometa2::IsInfoSupported(BSTR fileName, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  SetTypeFromExtension(fileName);
  switch (state_.Type) {
    case TYPE_WAV:
    case TYPE_MPEG:
    case TYPE_OGG:
    case TYPE_MPC:
      // No file check is made here, but only a regular file is probed.
      if (FileName name = MakeFileName(fileName); IsRegularFile(name.path))
        *result = Bool(ProbeOfType(state_.Type, name) > 0);
      break;
    default:
      break;
  }
  return S_OK;
}

}  // namespace vlm
