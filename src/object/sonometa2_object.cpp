#include "object/sonometa2_object.h"

#include <fcntl.h>

#include <cstring>
#include <new>

#include "state/errors.h"
#include "object/file_type.h"
#include "object/format_table.h"
#include "object/guarded_write.h"
#include "state/genres.h"
#include "object/server_lock.h"
#include "vlm/interface_guard.h"
#include "vlm/codepage.h"
#include "vlm/fileutil.h"
#include "vlm/opened_file.h"
#include "vlm/objects.h"
#include "vlm/opened_name.h"
#include "vlm/read_ranges.h"
#include "vlm/trace.h"
#include "vlmsonometa2/wma_metadata.h"

namespace vlm {

// Keeps both forms of a name: the wide one is what the WMA component is given, the path is what
// the file system calls and probes use.
FileName MakeFileName(BSTR wide) {
  FileName n;
  n.wide = wide;
  n.path = FileSystemName(UpToZero(BstrView(wide)));
  return n;
}

namespace {

// The name opened for a read, when it is a regular file (length >= 0).
OpenedFile OpenFileToRead(const std::string& path, int64_t length) {
  // Non-blocking, so that a named pipe given for a file cannot hang the open.
  return length < 0 ? OpenedFile::Adopt(-1) : OpenedFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
}

}  // namespace

HRESULT CSonometa2::Create(IUnknown* outer, REFIID riid, void** ppv) try {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  auto* obj = new (std::nothrow) CSonometa2(outer);
  if (!obj) return E_OUTOFMEMORY;
  // Hold one reference over the query so a failed query destroys the object.
  obj->inner_.AddRef();
  ComPtr<IUnknown> creation(static_cast<IUnknown*>(&obj->inner_));
  if (!outer) return creation->QueryInterface(riid, ppv);
  creation->AddRef();
  *ppv = creation.get();
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

// The outer object is not AddRef'ed: it holds this object, and a reference back would keep both
// alive forever.
CSonometa2::CSonometa2(IUnknown* outer) : inner_(this), controlling_(outer ? outer : &inner_) {
  ComponentModuleLock().ObjectMade();
  state_.wma.CreateLater(CLSID_WmaMetadata);
}

CSonometa2::~CSonometa2() {
  state_.cues.Clear();
  state_.wma.Release();
  // The module's count drops after the cues and the WMA component are given up, so the object
  // still counts while that runs.
  ComponentModuleLock().ObjectGone();
}

HRESULT CSonometa2::Inner::QueryInterface(REFIID riid, void** ppv) try {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown)
    *ppv = static_cast<IUnknown*>(this);
  else if (riid == IID_ISonometa3 || riid == IID_ISonometa2 || riid == IID_IDispatch)
    *ppv = static_cast<ISonometa3*>(self_);
  else if (riid == IID_ISupportErrorInfo)
    *ppv = static_cast<ISupportErrorInfo*>(self_);
  else if (riid == IID_IObjectSafety)
    *ppv = static_cast<IObjectSafety*>(self_);
  else
    return E_NOINTERFACE;
  static_cast<IUnknown*>(*ppv)->AddRef();
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

ULONG CSonometa2::Inner::Release() {
  // The new count is kept in a local because the delete destroys this Inner too, and refs_ with
  // it.
  ULONG r = --refs_;
  if (r == 0) delete self_;
  return r;
}

// An unknown extension sets TYPE_NONE; the former type is not kept.
void CSonometa2::SetTypeFromExtension(BSTR fileName) { state_.Type = TypeFromExtension(BstrView(fileName)); }

int64_t CSonometa2::GetFileLength(BSTR fileName) { return FileLength(MakeFileName(fileName).path); }

namespace {

// A read that succeeded but left cues out says so in an error record (the
// call still returns S_OK): a host that looks finds why the list is short.
void NoteCuesLeftUnread(uint64_t unread) {
  std::string why = "the file holds " + std::to_string(unread) + " cue points more than the " +
                    std::to_string(kMostCuesRead) + " read; they are left out, and the file is not written";
  ReportError(CLSID_Sonometa2, Utf8ToWide(why).value_or(u"").c_str(), 0, nullptr, IID_ISonometa2, S_OK);
}

}  // namespace

HRESULT CSonometa2::GetAudioInformation(BSTR fileName) try {
  HRESULT hr = state_.ResetInformation();
  if (FAILED(hr)) return hr;
  SetTypeFromExtension(fileName);
  FileName name = MakeFileName(fileName);
  int examined = -1;
  const int64_t length = PrepareRead(state_, name.path, &examined);
  // The one open of the read: the file examined, or, when it could not be
  // kept (a name through a link), the name opened once here. The probe, the
  // reader and the WMA component all read these bytes.
  const OpenedFile file = examined >= 0 ? OpenedFile::Adopt(examined) : OpenFileToRead(name.path, length);
  if (length < 0) {
    VLM_TRACE("read %s: not a regular file that can be opened", name.path.c_str());
    return ReportFailure(Failure::FileAccess);
  }
  const FileBytes fileBytes(file.fd());
  // Every read of the probe and the reader is noted: the write compares
  // those bytes again.
  const RecordingBytes bytes(fileBytes);
  state_.Size = (LONG)(uint32_t)(uint64_t)length;
  const FormatDescriptor* f = FormatForFile(state_.Type, bytes);
  VLM_TRACE("read %s: %lld bytes, %s by its extension", name.path.c_str(), (long long)length,
            f ? f->name : "no known type");
  if (f) {
    state_.Type = f->type;
    f->read(state_, bytes, name);
  }
  NoteRangesRead(state_, bytes);
  // A size that the reader left as the file's length is the file's length.
  if (state_.wideSize < 0 && state_.Size == (LONG)(uint32_t)(uint64_t)length) state_.wideSize = length;
  state_.cuesAsRead = state_.cues.Fingerprint();
  if (state_.cuesLeftUnread > 0) NoteCuesLeftUnread(state_.cuesLeftUnread);
  VLM_TRACE("read %s: Type %d, %ld Hz, %ld channels, %ld ms, %ld samples, \"%s\"", name.path.c_str(),
            state_.Type, (long)state_.Frequency, (long)state_.Channels, (long)state_.Duration,
            (long)state_.Samples, state_.FormatString);
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::SetAudioInformation(BSTR fileName) try {
  SetTypeFromExtension(fileName);
  FileName name = MakeFileName(fileName);
  // Writers only ever meet regular files: a named pipe or a device could
  // hold the call forever, and neither holds tags.
  if (!IsRegularFile(name.path)) return S_OK;
  const FormatDescriptor* format = nullptr;
  {
    // The probe that tells two formats of one extension apart reads the
    // file opened once, as the read does.
    OpenedName probed = OpenedName::Open(name.path, O_RDONLY);
    const OpenedFile file = OpenedFile::Adopt(probed.ok() ? probed.ReleaseFd() : -1);
    format = FormatForFile(state_.Type, FileBytes(file.fd()));
  }
  if (format) state_.Type = format->type;
  // A type without a writer (AVI) still has its read-only mark taken off.
  if (!format || !format->write) {
    if (state_.Type != TYPE_NONE) {
      OpenedName file = OpenedName::Open(name.path, O_RDONLY);
      if (file.ok()) TakeOffReadOnlyMark(file.fd());
    }
    VLM_TRACE("write %s: no writer for this type, left alone", name.path.c_str());
    return S_OK;
  }
  WriteOutcome outcome = GuardedWrite(state_, name, *format);
  VLM_TRACE("write %s: %s", name.path.c_str(),
            outcome.ok() ? "done" : DescribeOutcome(outcome, name.path).c_str());
  return ReportWriteOutcome(outcome, name.path);
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::GenreToString(SHORT nGenre, BSTR* sGenre) try {
  if (!sGenre) return E_POINTER;
  TagText name;
  if (FAILED(name.AssignAnsi(GenreName(nGenre)))) return E_OUTOFMEMORY;
  return name.Get(sGenre);
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::get_FormatString(BSTR* pVal) try {
  if (!pVal) return E_POINTER;
  TagText text;
  // The length is bounded by the size of the field, so text that fills it without a terminating
  // zero is not read past its end.
  if (FAILED(text.AssignWide(AnsiToWide(std::string_view(state_.FormatString, strnlen(state_.FormatString,
                                                                                      sizeof state_.FormatString))))))
    return E_OUTOFMEMORY;
  return text.Get(pVal);
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::put_mp3TagInfoVersion(SHORT newVal) try {
  // Clamped, not refused: 0 becomes 1 and 7 becomes 2, with S_OK.
  state_.mp3TagInfoVersion = newVal < 1 ? 1 : newVal > 2 ? 2 : newVal;
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::get_WmaFormatEnabled(VARIANT_BOOL* pVal) try {
  if (!pVal) return E_POINTER;
  *pVal = state_.wma.get() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::put_WmaFormatEnabled(VARIANT_BOOL newVal) try {
  // Any value other than 0 switches on, so a host passing 1 instead of VARIANT_TRUE is understood.
  if (newVal)
    state_.wma.CreateNow(CLSID_WmaMetadataOnDemand);
  else
    state_.wma.Release();
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::InterfaceSupportsErrorInfo(REFIID riid) try {
  return riid == IID_ISonometa2 || riid == IID_ISonometa3 ? S_OK : S_FALSE;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) try {
  if (!supported || !enabled) return E_POINTER;
  ComPtr<IUnknown> probe;
  HRESULT hr = QueryInterface(riid, probe.outVoid());
  if (FAILED(hr)) {
    *supported = 0;
    *enabled = 0;
    return hr;
  }
  *supported = INTERFACESAFE_FOR_UNTRUSTED_DATA;
  *enabled = safetyOptions_;
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) try {
  ComPtr<IUnknown> probe;
  if (FAILED(QueryInterface(riid, probe.outVoid()))) return E_NOINTERFACE;
  if (mask & ~INTERFACESAFE_FOR_UNTRUSTED_DATA) return E_FAIL;
  safetyOptions_ = (safetyOptions_ & ~mask) | (enabled & mask);
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

}  // namespace vlm
