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

vlm::ComPtr<ISonometa2> CreateSonometa2(HRESULT* status) {
  HRESULT hr = S_OK;
  vlm::ComPtr<ISonometa2> object;
  if (IClassFactory* factory = ComponentFactory(&hr))
    hr = factory->CreateInstance(nullptr, IID_ISonometa2, object.outVoid());
  if (status) *status = hr;
  if (FAILED(hr)) object.reset();
  return object;
}

ISonometa2* ThreadSonometa2(HRESULT* status) {
  thread_local vlm::ComPtr<ISonometa2> held;
  if (held)
    *status = S_OK;
  else
    held = CreateSonometa2(status);
  return held.get();
}

int ReportCreateFailure(HRESULT status) {
  std::fprintf(stderr, "sonometa2: cannot create the component (0x%08X); is it registered? (sonometa2 register)\n",
               (unsigned)status);
  return 1;
}

std::optional<std::string> Utf8Of(const vlm::Bstr& s) {
  if (!s.get()) return std::nullopt;
  return vlm::WideToUtf8(s.view());
}

vlm::Bstr MakeBstr(const std::string& utf8) { return vlm::Bstr(vlm::Utf8ToWide(utf8).value_or(vlm::AnsiToWide(utf8))); }

vlm::Bstr MakeNameBstr(const std::string& bytes) { return vlm::Bstr(vlm::WideFileSystemName(bytes)); }

std::optional<std::string> TakeErrorDescription(std::optional<std::string>* source) {
  vlm::ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.out()) != S_OK || !info) return std::nullopt;
  vlm::Bstr description;
  info->GetDescription(description.out());
  if (source) {
    vlm::Bstr s;
    info->GetSource(s.out());
    *source = Utf8Of(s);
  }
  return Utf8Of(description);
}

}  // namespace tool
