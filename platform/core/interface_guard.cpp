#include "vlm/interface_guard.h"

#include <exception>
#include <new>

#include "vlm/errorinfo.h"
#include "vlm/hresult.h"

namespace vlm {
namespace {

void SetRecord(const char16_t* description) noexcept {
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create)) || !create) return;
  create->SetDescription(description);
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info))) && info) {
    SetErrorInfo(0, info);
    info->Release();
  }
  create->Release();
}

}  // namespace

HRESULT FailureOfCaughtException() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    SetRecord(u"Exceeded available memory.");
    return E_OUTOFMEMORY;
  } catch (...) {
    SetRecord(u"Unexpected error.");
    return E_UNEXPECTED;
  }
}

}  // namespace vlm
