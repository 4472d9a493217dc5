// IDispatch of the object. Names and invocation are served from the type
// information of the registered type library, loaded on first use and kept
// while the module is loaded; without it only the vtable calls work.
#include "object/server_lock.h"
#include "object/sonometa2_object.h"
#include "vlm/interface_guard.h"
#include "vlm/typeinfo.h"

namespace vlm {
namespace {

// A failed load is not kept: the library may be registered later.
HRESULT TypeInfoOfISonometa3(LCID lcid, ITypeInfo** out) {
  static ComPtr<ITypeInfo> loaded;
  std::lock_guard<std::mutex> guard(ServerMutex());
  if (!loaded) {
    HRESULT hr = LoadRegisteredTypeInfo(LIBID_VlmSONOMETA2Lib, VLMSONOMETA2_LIB_MAJOR, VLMSONOMETA2_LIB_MINOR, lcid,
                                        IID_ISonometa3, loaded.out());
    if (FAILED(hr)) return hr;
  }
  loaded->AddRef();
  *out = loaded.get();
  return S_OK;
}

}  // namespace

HRESULT CSonometa2::GetTypeInfoCount(UINT* count) try {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) try {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  return TypeInfoOfISonometa3(lcid, info);
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) try {
  if (riid != GUID_NULL) return DISP_E_UNKNOWNINTERFACE;
  ComPtr<ITypeInfo> info;
  HRESULT hr = TypeInfoOfISonometa3(lcid, info.out());
  if (FAILED(hr)) return hr;
  return info->GetIDsOfNames(names, count, ids);
} catch (...) {
  return FailureOfCaughtException();
}

HRESULT CSonometa2::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* excep, UINT* argErr) try {
  if (riid != GUID_NULL) return DISP_E_UNKNOWNINTERFACE;
  ComPtr<ITypeInfo> info;
  HRESULT hr = TypeInfoOfISonometa3(lcid, info.out());
  if (FAILED(hr)) return hr;
  return info->Invoke(static_cast<ISonometa3*>(this), id, flags, params, result, excep, argErr);
} catch (...) {
  return FailureOfCaughtException();
}

}  // namespace vlm
