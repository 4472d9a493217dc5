/*
 * Passes error details from failing code to its caller through one slot per thread. SetErrorRecord
 * fills a new record through its creation interface, then asks it for the reading interface and
 * stores that in the slot. GetErrorInfo moves the record out, so each one is fetched at most once.
 * Records are reference counted and keep their own copies of the strings.
 */
#include "vlm/errorinfo.h"

#include <new>

#include "vlm/bstr.h"
#include "vlm/unknown.h"

namespace {

class ErrorRecord final : public IErrorInfo, public ICreateErrorInfo {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Both bases derive from IUnknown, so that request is always answered through IErrorInfo; the
    // record then has one identity whichever interface is asked.
    if (riid == IID_IUnknown || riid == IID_IErrorInfo)
      *ppv = static_cast<IErrorInfo*>(this);
    else if (riid == IID_ICreateErrorInfo)
      *ppv = static_cast<ICreateErrorInfo*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }

  HRESULT GetGUID(GUID* guid) override {
    if (!guid) return E_POINTER;
    *guid = guid_;
    return S_OK;
  }
  HRESULT GetSource(BSTR* s) override { return CopyOut(source_, s); }
  HRESULT GetDescription(BSTR* s) override { return CopyOut(description_, s); }
  HRESULT GetHelpFile(BSTR* s) override { return CopyOut(helpFile_, s); }
  HRESULT GetHelpContext(DWORD* c) override {
    if (!c) return E_POINTER;
    *c = helpContext_;
    return S_OK;
  }

  HRESULT SetGUID(REFGUID guid) override {
    guid_ = guid;
    return S_OK;
  }
  HRESULT SetSource(LPCOLESTR s) override { return Store(source_, s); }
  HRESULT SetDescription(LPCOLESTR s) override { return Store(description_, s); }
  HRESULT SetHelpFile(LPCOLESTR s) override { return Store(helpFile_, s); }
  HRESULT SetHelpContext(DWORD c) override {
    helpContext_ = c;
    return S_OK;
  }

 private:
  static HRESULT CopyOut(const vlm::Bstr& held, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A field that was never set reads as a null string with S_OK, not as an error.
    if (!held.get()) return S_OK;
    *out = SysAllocStringLen(held.get(), SysStringLen(held.get()));
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT Store(vlm::Bstr& field, LPCOLESTR s) {
    // The copy is complete before the field changes, so running out of memory keeps the old text.
    // A null argument clears the field.
    vlm::Bstr copy;
    if (s) {
      copy = vlm::Bstr(SysAllocString(s));
      if (!copy.get()) return E_OUTOFMEMORY;
    }
    field = std::move(copy);
    return S_OK;
  }

  // Starts at one, the reference that CreateErrorInfo hands to its caller.
  std::atomic<ULONG> refs_{1};
  GUID guid_ = GUID_NULL;
  vlm::Bstr source_;
  vlm::Bstr description_;
  vlm::Bstr helpFile_;
  DWORD helpContext_ = 0;
};

// The calling thread's current record; released when the thread ends.
thread_local vlm::ComPtr<IErrorInfo> tCurrent;

}  // namespace

VLM_EXPORT HRESULT CreateErrorInfo(ICreateErrorInfo** out) noexcept {
  if (!out) return E_POINTER;
  auto* rec = new (std::nothrow) ErrorRecord;
  *out = rec ? static_cast<ICreateErrorInfo*>(rec) : nullptr;
  return rec ? S_OK : E_OUTOFMEMORY;
}

VLM_EXPORT HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info) noexcept {
  if (reserved != 0) return E_INVALIDARG;
  // The slot needs its own reference, taken before the old record is released, so setting the
  // current record again cannot destroy it.
  if (info) info->AddRef();
  tCurrent = vlm::ComPtr<IErrorInfo>(info);  // releases the record it replaces
  return S_OK;
}

VLM_EXPORT HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** out) noexcept {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (reserved != 0) return E_INVALIDARG;
  *out = tCurrent.detach();
  // The slot is empty now, so a second call without a new record gives null and S_FALSE.
  return *out ? S_OK : S_FALSE;
}

namespace vlm {

void SetErrorRecord(const ErrorRecordText& text) noexcept {
  ComPtr<ICreateErrorInfo> create;
  // Without memory for a record, the thread's earlier record stays in place.
  if (FAILED(CreateErrorInfo(create.out())) || !create) return;
  if (text.interfaceId) create->SetGUID(*text.interfaceId);
  if (text.source) create->SetSource(text.source);
  // A help context is stored only together with the file it refers to.
  if (text.helpContext != 0 && text.helpFile) {
    create->SetHelpContext(text.helpContext);
    create->SetHelpFile(text.helpFile);
  }
  create->SetDescription(text.description);
  ComPtr<IErrorInfo> info;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, info.outVoid())) && info) SetErrorInfo(0, info.get());
}

}  // namespace vlm
