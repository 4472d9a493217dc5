#include "audio_object.h"

#include <cstdio>

#include "core/sonometa2_object.h"
#include "vlm/codepage.h"

namespace tool {

ISonometa2* CreateSonometa2(HRESULT* status) {
  void* p = nullptr;
  HRESULT hr = vlm::CSonometa2::Create(nullptr, IID_ISonometa2, &p);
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
