/*
 * Keeps one file's tags, markers and format numbers in memory for a COM host and writes back what
 * the host changed. OpenFile and OpenBytes first clear all state, then share Open, which fills it
 * from the parsed header. Tag changes collect in edits_, while marker changes are made directly in
 * markers_ and passed to the writer as a whole list. OpenFile closes its descriptor before
 * returning, so a save names its target again. Failures leave as HRESULTs, since exceptions must
 * not reach the host.
 */
#include "wma_metadata_object.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "asf_file.h"
#include "asf_limits.h"
#include "asf_save.h"
#include "asf_text.h"
#include "module_lock.h"
#include "vlm/interface_guard.h"
#include "vlm/codepage.h"
#include "vlm/fileutil.h"

namespace vlm::asf {
namespace {

std::string PathOf(BSTR fileName) { return FileSystemName(UpToZero(BstrView(fileName))); }

}  // namespace

// Counting in the constructor and destructor keeps the module loaded for exactly as long as the
// object exists.
CWmaMetadata::CWmaMetadata() { WmaModuleLock().ObjectMade(); }
CWmaMetadata::~CWmaMetadata() { WmaModuleLock().ObjectGone(); }

HRESULT CWmaMetadata::Create(REFIID riid, void** ppv) try {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // The creation's own reference goes when the query has added the caller's.
  vlm::ComPtr<CWmaMetadata> object(new (std::nothrow) CWmaMetadata());
  if (!object) return E_OUTOFMEMORY;
  // If the interface is not served, the smart pointer's release is the last one and deletes the
  // object.
  return object->QueryInterface(riid, ppv);
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::QueryInterface(REFIID riid, void** ppv) try {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // Each cast picks the base whose method table the caller expects. IUnknown gets the same pointer
  // as IWmaMetadata on every query, as COM's identity rule requires.
  if (riid == IID_IWmaMetadataBytes)
    *ppv = static_cast<IWmaMetadataBytes*>(this);
  else if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IWmaMetadata)
    *ppv = static_cast<IWmaMetadata*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
} catch (...) {
  return vlm::FailureOfCaughtException();
}

ULONG CWmaMetadata::Release() {
  // The count is copied to a local because refs_ no longer exists after the delete.
  ULONG r = --refs_;
  if (r == 0) delete this;
  return r;
}

HRESULT CWmaMetadata::GetTypeInfoCount(UINT* count) try {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::GetTypeInfo(UINT, LCID, ITypeInfo** info) try {
  if (info) *info = nullptr;
  return E_NOTIMPL;
} catch (...) {
  return vlm::FailureOfCaughtException();
}

void CWmaMetadata::Reset() {
  // This stays the reported error when an open fails before the file has been examined, as with a
  // null name.
  errorCode_ = kAsfCannotOpen;
  info_ = AudioInfo();
  for (std::u16string& f : fields_) f.clear();
  markers_.clear();
  selected_ = 0;
  edits_.Clear();
  markersEdited_ = false;
}

HRESULT CWmaMetadata::OpenFile(BSTR fileName) try {
  // Clearing comes before the argument check, so even a refused call drops the previous file's
  // data and its unsaved edits.
  Reset();
  if (!fileName) return E_INVALIDARG;
  // Non-blocking, so that a named pipe given for a file cannot hang the open.
  const int fd = ::open(PathOf(fileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A failed open passes its negative descriptor on, and Open reports the error. Open also turns
  // exceptions into results, so the close below is still reached.
  HRESULT hr = Open(FileBytes(fd));
  if (fd >= 0) ::close(fd);
  return hr;
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::OpenBytes(const ByteSource* file) try {
  Reset();
  if (!file) return E_INVALIDARG;
  return Open(*file);
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::Open(const ByteSource& bytes) try {
  try {
    AsfFile file;
    AsfError error = ReadAsfSource(bytes, &file);
    if (error != kAsfOk) {
      errorCode_ = error;
      // The size stays true for a file that is there but not readable as ASF.
      info_.size = (LONG)std::clamp<int64_t>(bytes.Length(), 0, INT32_MAX);
      return E_FAIL;
    }
    info_ = DescribeAudio(file);
    for (int f = 0; f < kFieldCount; ++f) fields_[f] = ReadField(*file.header, (WmaField)f);
    markers_ = ReadMarkers(*file.header);
    // Set last, so success is reported only once tags and markers have been read too. Running out
    // of memory before this resets everything rather than leaving a half-filled object.
    errorCode_ = kAsfOk;
    return S_OK;
  } catch (const std::bad_alloc&) {
    Reset();
    return E_OUTOFMEMORY;
  }
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::SaveFile(BSTR fileName) try {
  return Save(fileName, nullptr);
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::SaveBytes(const ByteSource* file, BSTR fileName) try {
  // Save takes a null source to mean that the file is to be read by its path, so null must be
  // refused here.
  if (!file) return E_INVALIDARG;
  return Save(fileName, file);
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::Save(BSTR fileName, const ByteSource* original) try {
  if (!fileName) return E_INVALIDARG;
  try {
    // The list is copied in just for this call. After a failed save markersEdited_ is still set,
    // so the next attempt copies the current list again.
    if (markersEdited_) edits_.markers = markers_;
    HRESULT hr = original ? SaveAsfFile(PathOf(fileName), *original, edits_) : SaveAsfFile(PathOf(fileName), edits_);
    edits_.markers.reset();
    // S_FALSE, for a file that already held the edits, counts as success too. Any failure keeps
    // the edits for another try.
    if (SUCCEEDED(hr)) {
      edits_.Clear();
      markersEdited_ = false;
    }
    return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::GetNumber(LONG value, LONG* out) try {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::GetText(const std::u16string& text, BSTR* out) try {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), (UINT)text.size());
  // An empty text still yields a non-null BSTR, so null here means that the allocation failed.
  return *out ? S_OK : E_OUTOFMEMORY;
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::PutField(WmaField field, BSTR value) try {
  try {
    std::u16string text(UpToZero(BstrView(value)));
    // Copied first and moved second, as the move empties text. An empty value is recorded as an
    // edit as well, which is how a tag gets removed.
    fields_[field] = text;
    edits_.fields[field] = std::move(text);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
} catch (...) {
  return vlm::FailureOfCaughtException();
}

// Selection counts from 1, with 0 for none: of three markers, 3 gives markers_[2]. The pointer is
// valid only until markers_ is next changed.
WmaMarker* CWmaMetadata::selected() {
  if (selected_ < 1 || (size_t)selected_ > markers_.size()) return nullptr;
  return &markers_[(size_t)selected_ - 1];
}

HRESULT CWmaMetadata::AddMarker(BSTR name, LONG time) try {
  if (markers_.size() >= kMaxMarkers) return E_OUTOFMEMORY;
  try {
    // Whole seconds in, milliseconds kept; a time before the start is the start.
    markers_.push_back({std::u16string(UpToZero(BstrView(name))), (int64_t)std::max<LONG>(time, 0) * 1000});
    MarkersEdited();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::RemoveMarker() try {
  if (markers_.empty()) return S_FALSE;
  // The selected marker, else the last one.
  auto at = selected() ? markers_.begin() + (selected_ - 1) : markers_.end() - 1;
  markers_.erase(at);
  // Otherwise, after removing marker 2 of 3, index 2 would silently select the former third
  // marker. With the selection cleared, repeated calls remove markers from the end.
  selected_ = 0;
  MarkersEdited();
  return S_OK;
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::get_MarkerCount(LONG* pVal) try { return GetNumber((LONG)markers_.size(), pVal); } catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::get_SelectedMarker(LONG* pVal) try { return GetNumber(selected() ? selected_ : 0, pVal); } catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::SelectMarker(LONG index) try {
  // Stored before it is checked, because selected() tests the member. A bad index therefore also
  // clears the earlier selection.
  selected_ = index;
  if (selected()) return S_OK;
  selected_ = 0;
  return E_INVALIDARG;
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::get_MarkerName(BSTR* pVal) try {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const WmaMarker* m = selected();
  return m ? GetText(m->name, pVal) : E_FAIL;
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::put_MarkerName(BSTR newVal) try {
  WmaMarker* m = selected();
  if (!m) return E_FAIL;
  try {
    m->name = std::u16string(UpToZero(BstrView(newVal)));
    MarkersEdited();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
} catch (...) {
  return vlm::FailureOfCaughtException();
}

HRESULT CWmaMetadata::get_MarkerTime(LONG* pVal) try {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  // Only the number handed out is cut to whole seconds: 12900 ms reads as 12, while markers_ keeps
  // 12900.
  const WmaMarker* m = selected();
  if (!m) return E_FAIL;
  *pVal = (LONG)std::min<int64_t>(m->timeMs / 1000, INT32_MAX);
  return S_OK;
} catch (...) {
  return vlm::FailureOfCaughtException();
}

}  // namespace vlm::asf
