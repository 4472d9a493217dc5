/*
 * Converts between automation variants and the UTF-8 strings or bytes of the property map.
 * Incoming variants are first followed through references, then matched by exact type, and their
 * contents copied, so the results do not depend on the host's memory. Outgoing arrays are built
 * completely before the variant is given them, so a failure leaves it VT_EMPTY.
 */
#include "object/variant_lists.h"

#include <cstring>

#include "vlm/codepage.h"

namespace vlm {
namespace {

// The variant a reference points to, or the variant itself.
const VARIANT* Referred(const VARIANT* v) {
  while (v && v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
  // Null when the given pointer, or one along the chain, is null; callers test for it.
  return v;
}

// The array of vt that a variant holds directly or by reference.
SAFEARRAY* ArrayOf(const VARIANT* v, VARTYPE vt) {
  if (v->vt == (VT_ARRAY | vt)) return v->parray;
  if (v->vt == (VT_BYREF | VT_ARRAY | vt) && v->byref) return *static_cast<SAFEARRAY**>(v->byref);
  return nullptr;
}

// False when the array is unfit or each refuses an element, which also ends the walk; an array of
// no elements gives true. The element size is checked because the data is then read as Element.
template <class Element, class Each>
bool ForEachElement(SAFEARRAY* a, Each each) {
  if (!a || SafeArrayGetDim(a) != 1 || a->cbElements != sizeof(Element)) return false;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(a, &data))) return false;
  bool ok = true;
  for (ULONG i = 0; i < a->rgsabound[0].cElements && ok; ++i) ok = each(static_cast<const Element*>(data)[i]);
  SafeArrayUnaccessData(a);
  return ok;
}

}  // namespace

std::string Utf8Of(BSTR s) { return WideToUtf8(BstrView(s)); }
std::string Utf8UpToZero(BSTR s) { return WideToUtf8(UpToZero(BstrView(s))); }

HRESULT MakeStringArray(const std::vector<std::string>& utf8, VARIANT* out) {
  if (!out) return E_POINTER;
  VariantInit(out);
  SAFEARRAY* a = SafeArrayCreateVector(VT_BSTR, 0, (ULONG)utf8.size());
  if (!a) return E_OUTOFMEMORY;
  auto* items = static_cast<BSTR*>(a->pvData);
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Text that is not valid UTF-8 is taken as ANSI rather than dropped.
    std::u16string wide = Utf8ToWide(utf8[i]).value_or(AnsiToWide(utf8[i]));
    items[i] = SysAllocStringLen(wide.data(), (UINT)wide.size());
    if (!items[i]) {
      // Also frees the strings made so far; the slots not yet filled are null, which is harmless.
      SafeArrayDestroy(a);
      return E_OUTOFMEMORY;
    }
  }
  out->vt = VT_ARRAY | VT_BSTR;
  out->parray = a;
  return S_OK;
}

HRESULT MakeByteArray(const PictureBytes& bytes, VARIANT* out) {
  if (!out) return E_POINTER;
  VariantInit(out);
  SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, (ULONG)bytes.size());
  if (!a) return E_OUTOFMEMORY;
  // An empty vector may have a null data(), which memcpy must not be given.
  if (!bytes.empty()) std::memcpy(a->pvData, bytes.data(), bytes.size());
  out->vt = VT_ARRAY | VT_UI1;
  out->parray = a;
  return S_OK;
}

std::optional<TagValues> StringsOf(const VARIANT* given) {
  const VARIANT* v = Referred(given);
  if (!v || v->vt == VT_EMPTY || v->vt == VT_NULL) return TagValues();
  if (v->vt == VT_BSTR) return TagValues{Utf8UpToZero(v->bstrVal)};
  if (v->vt == (VT_BYREF | VT_BSTR) && v->pbstrVal) return TagValues{Utf8UpToZero(*v->pbstrVal)};
  TagValues values;
  if (ForEachElement<BSTR>(ArrayOf(v, VT_BSTR), [&](BSTR s) {
        values.push_back(Utf8UpToZero(s));
        return true;
      }))
    return values;
  // values is still empty here: the BSTR callback never refuses, so that pass can fail only before
  // its first element.
  if (ForEachElement<VARIANT>(ArrayOf(v, VT_VARIANT), [&](const VARIANT& item) {
        const VARIANT* e = Referred(&item);
        // One element that is no string, such as a number, refuses the whole list.
        if (!e || e->vt != VT_BSTR) return false;
        values.push_back(Utf8UpToZero(e->bstrVal));
        return true;
      }))
    return values;
  return std::nullopt;
}

std::optional<PictureBytes> BytesOf(const VARIANT* given) {
  const VARIANT* v = Referred(given);
  SAFEARRAY* a = v ? ArrayOf(v, VT_UI1) : nullptr;
  if (!a || SafeArrayGetDim(a) != 1 || a->cbElements != 1) return std::nullopt;
  const auto* data = static_cast<const uint8_t*>(a->pvData);
  return PictureBytes(data, data + a->rgsabound[0].cElements);
}

}  // namespace vlm
