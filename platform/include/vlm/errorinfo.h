// Per-thread error records: the component sets one when an operation fails,
// the host takes it (reading clears it) to learn what went wrong.
#pragma once
#include "vlm/unknown.h"

struct IErrorInfo : IUnknown {
  virtual HRESULT GetGUID(GUID* guid) = 0;
  virtual HRESULT GetSource(BSTR* source) = 0;
  virtual HRESULT GetDescription(BSTR* description) = 0;
  virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
  virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;
};

struct ICreateErrorInfo : IUnknown {
  virtual HRESULT SetGUID(REFGUID guid) = 0;
  virtual HRESULT SetSource(LPCOLESTR source) = 0;
  virtual HRESULT SetDescription(LPCOLESTR description) = 0;
  virtual HRESULT SetHelpFile(LPCOLESTR helpFile) = 0;
  virtual HRESULT SetHelpContext(DWORD helpContext) = 0;
};

struct ISupportErrorInfo : IUnknown {
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;
};

VLM_EXPORT HRESULT CreateErrorInfo(ICreateErrorInfo** out) noexcept;
// Replaces the calling thread's record (null clears it); reserved must be 0.
VLM_EXPORT HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info) noexcept;
// Hands the record to the caller and clears it; S_FALSE when there is none.
VLM_EXPORT HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** out) noexcept;

namespace vlm {

// What a failing operation leaves for the host: the description always, the
// interface and source when given, the help only when both parts are.
struct ErrorRecordText {
  const char16_t* description = nullptr;
  const GUID* interfaceId = nullptr;
  const char16_t* source = nullptr;
  DWORD helpContext = 0;
  const char16_t* helpFile = nullptr;
};

// Replaces the calling thread's record with one that says `text`; when no
// record can be made the old one is left.
void SetErrorRecord(const ErrorRecordText& text) noexcept;

}  // namespace vlm
