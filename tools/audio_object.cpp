#include "audio_object.h"

#include <cstdio>
#include <mutex>

#include "vlm/codepage.h"
#include "vlm/objects.h"

namespace tool {

namespace {

// The class factory of the registered component, looked up on the first
// creation and kept for the process (as a host that makes many objects keeps
// it): each later object costs no registry lookup. A failed lookup is not
// kept, so the next creation tries again.
IClassFactory* ComponentFactory(HRESULT* status) {
  static std::mutex mutex;
  static IClassFactory* factory = nullptr;
  std::lock_guard<std::mutex> guard(mutex);
  if (factory) {
    *status = S_OK;
    return factory;
  }
  // As any host: the class by its ProgID, the factory from the registered module.
  CLSID clsid;
  void* p = nullptr;
  HRESULT hr = CLSIDFromProgID(VLMSONOMETA2_PROGID_INDEPENDENT, &clsid);
  if (SUCCEEDED(hr)) hr = CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &p);
  if (SUCCEEDED(hr) && !p) hr = E_UNEXPECTED;
  *status = hr;
  if (SUCCEEDED(hr)) factory = static_cast<IClassFactory*>(p);
  return factory;
}

}  // namespace

ISonometa2* CreateSonometa2(HRESULT* status) {
  HRESULT hr = S_OK;
  void* p = nullptr;
  if (IClassFactory* factory = ComponentFactory(&hr)) hr = factory->CreateInstance(nullptr, IID_ISonometa2, &p);
  if (status) *status = hr;
  return FAILED(hr) ? nullptr : static_cast<ISonometa2*>(p);
}

int ReportCreateFailure(HRESULT status) {
  std::fprintf(stderr, "sonometa2: cannot create the component (0x%08X); is it registered? (sonometa2 register)\n",
               (unsigned)status);
  return 1;
}

std::optional<std::string> TakeUtf8(BSTR s) {
  if (!s) return std::nullopt;
  std::string r = vlm::WideToUtf8(vlm::BstrView(s));
  SysFreeString(s);
  return r;
}

BSTR MakeBstr(const std::string& utf8) {
  std::u16string w = vlm::Utf8ToWide(utf8).value_or(vlm::AnsiToWide(utf8));
  return SysAllocStringLen(w.data(), (UINT)w.size());
}

BSTR MakeNameBstr(const std::string& bytes) {
  std::u16string w = vlm::WideFileSystemName(bytes);
  return SysAllocStringLen(w.data(), (UINT)w.size());
}

std::optional<std::string> TakeErrorDescription(std::optional<std::string>* source) {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return std::nullopt;
  BSTR d = nullptr;
  info->GetDescription(&d);
  if (source) {
    BSTR s = nullptr;
    info->GetSource(&s);
    *source = TakeUtf8(s);
  }
  info->Release();
  return TakeUtf8(d);
}

}  // namespace tool
