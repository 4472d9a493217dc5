/*
 * Initialises, clears and copies variants according to what they own. Strings, arrays and
 * interface pointers held by value are released on clearing and duplicated or referenced on
 * copying. A variant marked by reference owns nothing, so only its pointer is dropped or copied.
 */
#include <cstring>

#include "vlm/interface_guard.h"
#include "vlm/safearray.h"
#include "vlm/variant.h"

VLM_EXPORT void VariantInit(VARIANT* v) noexcept {
  if (v) std::memset(v, 0, sizeof *v);
}

VLM_EXPORT HRESULT VariantClear(VARIANT* v) try {
  if (!v) return E_POINTER;
  if (!(v->vt & VT_BYREF) && (v->vt & VT_ARRAY)) {
    // A locked array makes the clear fail, with the variant left unchanged.
    HRESULT hr = SafeArrayDestroy(v->parray);
    if (FAILED(hr)) return hr;
  } else if (!(v->vt & VT_BYREF)) {
    switch (v->vt) {
      case VT_BSTR:
        SysFreeString(v->bstrVal);
        break;
      case VT_UNKNOWN:
      case VT_DISPATCH:
        if (v->punkVal) v->punkVal->Release();
        break;
      default:
        break;
    }
  }
  std::memset(v, 0, sizeof *v);
  return S_OK;
} catch (...) {
  return vlm::FailureOfCaughtException();
}

VLM_EXPORT HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) try {
  if (!dest || !src) return E_POINTER;
  if (dest == src) return S_OK;
  // The copy is built in a local, so a failed duplication returns with dest untouched.
  VARIANT tmp = *src;
  if (!(src->vt & VT_BYREF) && (src->vt & VT_ARRAY)) {
    if (FAILED(SafeArrayCopy(src->parray, &tmp.parray))) return E_OUTOFMEMORY;
  } else if (!(src->vt & VT_BYREF)) {
    if (src->vt == VT_BSTR && src->bstrVal) {
      tmp.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
      if (!tmp.bstrVal) return E_OUTOFMEMORY;
    } else if ((src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) && src->punkVal) {
      src->punkVal->AddRef();
    }
  }
  VariantClear(dest);
  *dest = tmp;
  return S_OK;
} catch (...) {
  return vlm::FailureOfCaughtException();
}
