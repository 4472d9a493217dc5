// Lists in and out of automation variants, as a host builds and reads them.
#pragma once
#include <string>
#include <vector>

#include "support/test_support.h"
#include "vlm/codepage.h"
#include "vlm/safearray.h"

namespace vlmtest {

// The strings of a VT_ARRAY | VT_BSTR variant (which is cleared); one
// "<not a string array>" when it is not one.
inline std::vector<std::string> TakeStrings(VARIANT& v) {
  std::vector<std::string> out;
  if (v.vt != (VT_ARRAY | VT_BSTR) || !v.parray) {
    out.push_back("<not a string array>");
  } else {
    auto* items = static_cast<BSTR*>(v.parray->pvData);
    for (ULONG i = 0; i < v.parray->rgsabound[0].cElements; ++i) out.push_back(vlm::WideToUtf8(vlm::BstrView(items[i])));
  }
  VariantClear(&v);
  return out;
}

// A VT_ARRAY | VT_BSTR variant the caller clears.
inline VARIANT StringArray(const std::vector<std::string>& utf8) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = SafeArrayCreateVector(VT_BSTR, 0, (ULONG)utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) static_cast<BSTR*>(v.parray->pvData)[i] = B(utf8[i]).release();
  return v;
}

// A VT_ARRAY | VT_UI1 variant the caller clears.
inline VARIANT ByteArray(const Bytes& bytes) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, (ULONG)bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) static_cast<uint8_t*>(v.parray->pvData)[i] = bytes[i];
  return v;
}

inline Bytes TakeBytes(VARIANT& v) {
  Bytes out;
  if (v.vt == (VT_ARRAY | VT_UI1) && v.parray) {
    auto* data = static_cast<const uint8_t*>(v.parray->pvData);
    out.assign(data, data + v.parray->rgsabound[0].cElements);
  }
  VariantClear(&v);
  return out;
}

}  // namespace vlmtest
