/*
 * Implements one-dimensional automation arrays as a descriptor and a separate element buffer, both
 * on the heap. The element type lies just in front of the descriptor that callers hold, so these
 * functions accept only arrays made by SafeArrayCreateVector. Strings and variants are owned by
 * the array and are copied and released one by one, other elements as plain bytes. Access to the
 * data raises a lock count, and the array cannot be destroyed until it is back at zero.
 */
#include "vlm/safearray.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vlm/hresult.h"

namespace {

// The descriptor with its element type kept in front of it, where only
// these functions look.
struct ArrayBlock {
  VARTYPE vt;
  SAFEARRAY array;
};

ArrayBlock* BlockOf(SAFEARRAY* a) {
  return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(a) - offsetof(ArrayBlock, array));
}

// Zero means the type cannot be an element, and SafeArrayCreateVector then returns null.
ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_UI1: return 1;
    case VT_I2:
    case VT_BOOL: return 2;
    case VT_I4: return 4;
    case VT_I8:
    case VT_R8: return 8;
    case VT_BSTR: return sizeof(BSTR);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

uint16_t FeaturesOf(VARTYPE vt) {
  return (uint16_t)(FADF_HAVEVARTYPE | (vt == VT_BSTR ? FADF_BSTR : vt == VT_VARIANT ? FADF_VARIANT : 0));
}

void FreeElements(SAFEARRAY* a) {
  const ULONG n = a->rgsabound[0].cElements;
  if (a->fFeatures & FADF_BSTR)
    for (ULONG i = 0; i < n; ++i) SysFreeString(static_cast<BSTR*>(a->pvData)[i]);
  if (a->fFeatures & FADF_VARIANT)
    for (ULONG i = 0; i < n; ++i) VariantClear(static_cast<VARIANT*>(a->pvData) + i);
}

}  // namespace

VLM_EXPORT SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count) {
  const ULONG size = ElementSize(vt);
  if (!size) return nullptr;
  auto* block = new (std::nothrow) ArrayBlock{};
  if (!block) return nullptr;
  // calloc checks the product for overflow and zeroes every element.
  void* data = count ? std::calloc(count, size) : nullptr;
  if (count && !data) {
    delete block;
    return nullptr;
  }
  block->vt = vt;
  block->array = {1, FeaturesOf(vt), size, 0, data, {{count, lowerBound}}};
  return &block->array;
}

VLM_EXPORT HRESULT SafeArrayDestroy(SAFEARRAY* a) {
  if (!a) return S_OK;
  // Tested before anything is freed, so a refused array is still whole and can be destroyed after
  // unlocking.
  if (a->cLocks) return DISP_E_ARRAYISLOCKED;
  FreeElements(a);
  std::free(a->pvData);
  delete BlockOf(a);
  return S_OK;
}

VLM_EXPORT HRESULT SafeArrayCopy(SAFEARRAY* a, SAFEARRAY** copy) {
  if (!copy) return E_POINTER;
  *copy = nullptr;
  if (!a) return S_OK;
  const VARTYPE vt = BlockOf(a)->vt;
  const ULONG n = a->rgsabound[0].cElements;
  SAFEARRAY* c = SafeArrayCreateVector(vt, a->rgsabound[0].lLbound, n);
  if (!c) return E_OUTOFMEMORY;
  bool copied = true;
  if (vt == VT_BSTR) {
    for (ULONG i = 0; i < n && copied; ++i) {
      BSTR s = static_cast<BSTR*>(a->pvData)[i];
      BSTR& to = static_cast<BSTR*>(c->pvData)[i];
      // A null string stays null in the copy and does not count as a failed allocation.
      if (s) copied = (to = SysAllocStringLen(s, SysStringLen(s))) != nullptr;
    }
  } else if (vt == VT_VARIANT) {
    for (ULONG i = 0; i < n && copied; ++i)
      copied = SUCCEEDED(VariantCopy(static_cast<VARIANT*>(c->pvData) + i, static_cast<VARIANT*>(a->pvData) + i));
  } else if (n) {
    std::memcpy(c->pvData, a->pvData, (size_t)n * a->cbElements);
  }
  // Elements not reached are still zero from calloc, meaning null strings and empty variants, so a
  // half-filled copy can be destroyed like a full one.
  if (!copied) {
    SafeArrayDestroy(c);
    return E_OUTOFMEMORY;
  }
  *copy = c;
  return S_OK;
}

VLM_EXPORT HRESULT SafeArrayGetVartype(SAFEARRAY* a, VARTYPE* vt) {
  if (!a || !vt) return E_INVALIDARG;
  *vt = BlockOf(a)->vt;
  return S_OK;
}

VLM_EXPORT HRESULT SafeArrayGetLBound(SAFEARRAY* a, UINT dimension, LONG* bound) {
  if (!a || !bound) return E_INVALIDARG;
  if (dimension != 1) return DISP_E_BADINDEX;
  *bound = a->rgsabound[0].lLbound;
  return S_OK;
}

// The bound is inclusive: a lower bound of 5 with 3 elements gives 7, and an empty array starting
// at 0 gives -1.
VLM_EXPORT HRESULT SafeArrayGetUBound(SAFEARRAY* a, UINT dimension, LONG* bound) {
  if (!a || !bound) return E_INVALIDARG;
  if (dimension != 1) return DISP_E_BADINDEX;
  *bound = (LONG)((int64_t)a->rgsabound[0].lLbound + a->rgsabound[0].cElements - 1);
  return S_OK;
}

VLM_EXPORT UINT SafeArrayGetDim(SAFEARRAY* a) { return a ? a->cDims : 0; }

// Each successful call needs a matching SafeArrayUnaccessData. An array without elements yields a
// null pointer and S_OK, and is locked all the same.
VLM_EXPORT HRESULT SafeArrayAccessData(SAFEARRAY* a, void** data) {
  if (!a || !data) return E_INVALIDARG;
  ++a->cLocks;
  *data = a->pvData;
  return S_OK;
}

VLM_EXPORT HRESULT SafeArrayUnaccessData(SAFEARRAY* a) {
  if (!a) return E_INVALIDARG;
  // Lowering a count of zero would leave it nonzero, and SafeArrayDestroy would then refuse the
  // array.
  if (!a->cLocks) return E_UNEXPECTED;
  --a->cLocks;
  return S_OK;
}
