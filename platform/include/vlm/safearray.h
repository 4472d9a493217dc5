// One-dimensional automation arrays: what a member hands back or takes when
// a value is a list (strings, bytes, variants). Elements of VT_BSTR and
// VT_VARIANT are owned by the array: destroying it frees them, copying it
// copies them.
#pragma once
#include "vlm/variant.h"

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

enum : uint16_t {
  FADF_HAVEVARTYPE = 0x80,
  FADF_BSTR = 0x100,
  FADF_UNKNOWN = 0x200,
  FADF_VARIANT = 0x800,
};

struct SAFEARRAY {
  uint16_t cDims;       // always 1 here
  uint16_t fFeatures;   // FADF_BSTR or FADF_VARIANT for owned elements
  ULONG cbElements;     // the size of one element
  ULONG cLocks;         // SafeArrayAccessData calls not yet undone
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
};

// A vector of count elements of vt (VT_BSTR, VT_VARIANT, VT_UI1, VT_I2,
// VT_I4, VT_I8, VT_R8, VT_BOOL), each zero: null strings, empty variants.
// Null when vt is not one of those or the memory is not there.
VLM_EXPORT SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count);
// Frees the array and what its elements own; DISP_E_ARRAYISLOCKED while
// its data is being accessed.
VLM_EXPORT HRESULT SafeArrayDestroy(SAFEARRAY* array);
// A copy of every element (strings and variants copied, not shared).
VLM_EXPORT HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);
VLM_EXPORT HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
VLM_EXPORT HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound);
VLM_EXPORT HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound);
VLM_EXPORT UINT SafeArrayGetDim(SAFEARRAY* array);
// The elements, locked in place until the matching SafeArrayUnaccessData.
VLM_EXPORT HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
VLM_EXPORT HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
