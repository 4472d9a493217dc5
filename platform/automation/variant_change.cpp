// Variant coercion as automation does it for dispatch arguments: exact
// integers, reals rounded half to even, booleans as -1 and 0, and strings
// read and written in the invariant locale.
#include <charconv>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "vlm/interface_guard.h"
#include "vlm/variant.h"

namespace {

// A scalar read from a variant: an exact integer or a real.
struct Scalar {
  bool real = false;
  // Kept in 128 bits so that the full signed and unsigned 64-bit ranges both fit exactly.
  __int128 integer = 0;
  double value = 0;
};

struct Range {
  __int128 low, high;
};

// Also decides which targets are integers: Convert takes its integer branch only when a range
// comes back.
std::optional<Range> IntegerRange(VARTYPE vt) {
  switch (vt) {
    case VT_I1: return Range{INT8_MIN, INT8_MAX};
    case VT_UI1: return Range{0, UINT8_MAX};
    case VT_I2: return Range{INT16_MIN, INT16_MAX};
    case VT_UI2: return Range{0, UINT16_MAX};
    case VT_I4:
    case VT_INT: return Range{INT32_MIN, INT32_MAX};
    case VT_UI4:
    case VT_UINT: return Range{0, UINT32_MAX};
    case VT_I8: return Range{INT64_MIN, INT64_MAX};
    case VT_UI8: return Range{0, (__int128)UINT64_MAX};
    default: return std::nullopt;
  }
}

// The casts lose nothing as long as x is within the range of vt, which Convert ensures by calling
// ToInteger first.
void StoreInteger(VARIANT& v, VARTYPE vt, __int128 x) {
  v.vt = vt;
  switch (vt) {
    case VT_I1: v.cVal = (int8_t)x; break;
    case VT_UI1: v.bVal = (uint8_t)x; break;
    case VT_I2: v.iVal = (int16_t)x; break;
    case VT_UI2: v.uiVal = (uint16_t)x; break;
    case VT_I4:
    case VT_INT: v.lVal = (int32_t)x; break;
    case VT_UI4:
    case VT_UINT: v.ulVal = (uint32_t)x; break;
    case VT_I8: v.llVal = (int64_t)x; break;
    case VT_UI8: v.ullVal = (uint64_t)x; break;
    default: break;
  }
}

std::optional<Scalar> IntegerOf(VARTYPE vt, const void* p) {
  Scalar s;
  switch (vt) {
    case VT_I1: s.integer = *static_cast<const int8_t*>(p); break;
    case VT_UI1: s.integer = *static_cast<const uint8_t*>(p); break;
    case VT_I2:
    // A boolean is read as its stored 16-bit number, so true becomes -1 in wider signed targets
    // and overflows unsigned ones.
    case VT_BOOL: s.integer = *static_cast<const int16_t*>(p); break;
    case VT_UI2: s.integer = *static_cast<const uint16_t*>(p); break;
    case VT_I4:
    case VT_INT: s.integer = *static_cast<const int32_t*>(p); break;
    case VT_UI4:
    case VT_UINT: s.integer = *static_cast<const uint32_t*>(p); break;
    case VT_I8: s.integer = *static_cast<const int64_t*>(p); break;
    case VT_UI8: s.integer = *static_cast<const uint64_t*>(p); break;
    case VT_R4:
      s.real = true;
      s.value = *static_cast<const float*>(p);
      break;
    case VT_R8:
      s.real = true;
      s.value = *static_cast<const double*>(p);
      break;
    default: return std::nullopt;
  }
  return s;
}

// Gives nothing if a character is zero or outside ASCII. Otherwise blanks and tabs are trimmed
// from both ends, and a string of blanks alone comes back empty, which ParseNumber rejects.
std::optional<std::string> AsciiOf(BSTR s) {
  std::string text;
  for (char16_t c : vlm::BstrView(s)) {
    if (c == 0 || c > 0x7F) return std::nullopt;
    text += (char)c;
  }
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The second argument must be lowercase letters: setting bit 0x20 turns T (0x54) into t (0x74) and
// leaves lowercase letters alone.
bool EqualsFolded(const std::string& text, const char* lower) {
  if (text.size() != std::strlen(lower)) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if ((text[i] | 0x20) != lower[i]) return false;
  return true;
}

// Reads a number; DISP_E_TYPEMISMATCH for anything that is not one.
HRESULT ParseNumber(BSTR s, Scalar* out) {
  auto text = AsciiOf(s);
  if (!text || text->empty()) return DISP_E_TYPEMISMATCH;
  const char* begin = text->data();
  const char* end = begin + text->size();
  const char* digits = begin + ((*begin == '-' || *begin == '+') ? 1 : 0);
  // A lone sign has no digits, so it fails this test and is then rejected by from_chars.
  bool allDigits = digits < end;
  for (const char* c = digits; c < end; ++c) allDigits = allDigits && *c >= '0' && *c <= '9';
  // Thirty digits stay below 10^30, far under the 128-bit limit of about 1.7 * 10^38, so the sum
  // cannot overflow. Longer runs are read as a real and lose exactness.
  if (allDigits && end - digits <= 30) {
    __int128 v = 0;
    for (const char* c = digits; c < end; ++c) v = v * 10 + (*c - '0');
    out->real = false;
    out->integer = *begin == '-' ? -v : v;
    return S_OK;
  }
  double value = 0;
  // from_chars accepts a leading minus but not a plus.
  if (*begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
  // Text left over after the number, as in 12abc, is a mismatch. The finite test is needed because
  // from_chars also reads inf and nan.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return DISP_E_TYPEMISMATCH;
  out->real = true;
  out->value = value;
  return S_OK;
}

// The range is checked after rounding: for VT_UI1, 255.4 becomes 255 and fits, while 255.5 becomes
// 256 and overflows. Likewise 2.5 gives 2 and 3.5 gives 4.
HRESULT ToInteger(const Scalar& s, const Range& r, __int128* out) {
  __int128 v;
  if (s.real) {
    if (!std::isfinite(s.value)) return DISP_E_OVERFLOW;
    // Half to even, as automation rounds.
    double rounded = std::nearbyint(s.value);
    if (rounded < -1.8e19 || rounded > 1.8e19) return DISP_E_OVERFLOW;
    v = (__int128)rounded;
  } else {
    v = s.integer;
  }
  if (v < r.low || v > r.high) return DISP_E_OVERFLOW;
  *out = v;
  return S_OK;
}

BSTR TextOf(const Scalar& s) {
  char buf[64];
  char* end = buf;
  if (s.real) {
    // Without a precision, to_chars writes the shortest text that reads back as the same double.
    end = std::to_chars(buf, buf + sizeof buf, s.value).ptr;
  } else if (s.integer < 0) {
    // Negative values go out as signed and the others as unsigned 64-bit numbers, which together
    // cover everything IntegerOf can deliver.
    end = std::to_chars(buf, buf + sizeof buf, (int64_t)s.integer).ptr;
  } else {
    end = std::to_chars(buf, buf + sizeof buf, (uint64_t)s.integer).ptr;
  }
  std::u16string wide(buf, end);
  return SysAllocStringLen(wide.data(), (UINT)wide.size());
}

// The value a variant holds, looking through one reference.
HRESULT Dereference(const VARIANT* src, VARTYPE* vt, const void** value) {
  // The value members of a variant share one address, so the address of llVal serves for whichever
  // type is held.
  if (!(src->vt & VT_BYREF)) {
    *vt = src->vt;
    *value = &src->llVal;
    return S_OK;
  }
  VARTYPE base = (VARTYPE)(src->vt & ~VT_BYREF);
  if (!src->byref) return E_INVALIDARG;
  if (base == VT_VARIANT) {
    const VARIANT* inner = src->pvarVal;
    // Only one level is followed; a reference to a variant that is itself a reference is refused.
    if (inner->vt & VT_BYREF) return DISP_E_BADVARTYPE;
    *vt = inner->vt;
    *value = &inner->llVal;
    return S_OK;
  }
  *vt = base;
  *value = src->byref;
  return S_OK;
}

// Expects out to be initialised, since converting empty to empty succeeds without writing to it.
// The order of the cases matters: null and empty targets are settled first, then string targets,
// and only then is source text parsed as a number.
HRESULT Convert(VARTYPE from, const void* value, WORD flags, VARTYPE to, VARIANT* out) {
  if (to & VT_BYREF) return DISP_E_BADVARTYPE;
  if (from == VT_NULL || to == VT_NULL) return from == to ? (out->vt = VT_NULL, S_OK) : DISP_E_TYPEMISMATCH;
  if (to == VT_EMPTY) return from == VT_EMPTY ? S_OK : DISP_E_TYPEMISMATCH;

  Scalar s;
  BSTR text = nullptr;
  if (from == VT_EMPTY) {
    // An empty variant reads as zero, false and the empty string.
  } else if (from == VT_BSTR) {
    text = *static_cast<const BSTR*>(value);
  } else if (auto n = IntegerOf(from, value)) {
    s = *n;
  } else if (from == VT_ERROR || from == VT_DISPATCH || from == VT_UNKNOWN || from == VT_VARIANT) {
    return DISP_E_TYPEMISMATCH;
  } else {
    return DISP_E_BADVARTYPE;
  }

  // Handled before any parsing, so text copied to text need not be a number and keeps its length,
  // embedded zeros included.
  if (to == VT_BSTR) {
    out->vt = VT_BSTR;
    if (from == VT_BSTR) {
      out->bstrVal = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
      return (text && !out->bstrVal) ? E_OUTOFMEMORY : S_OK;
    }
    // Without the flag a boolean falls through to TextOf and is written as -1 or 0.
    if (from == VT_BOOL && (flags & VARIANT_ALPHABOOL))
      out->bstrVal = SysAllocString(s.integer ? u"True" : u"False");
    else if (from == VT_EMPTY)
      out->bstrVal = SysAllocString(u"");
    else
      out->bstrVal = TextOf(s);
    return out->bstrVal ? S_OK : E_OUTOFMEMORY;
  }

  // The two words are tried first. Other text must be a number, so 2 converts to true and yes is a
  // type mismatch.
  if (to == VT_BOOL && from == VT_BSTR) {
    auto ascii = AsciiOf(text);
    if (ascii && (EqualsFolded(*ascii, "true") || EqualsFolded(*ascii, "false"))) {
      out->vt = VT_BOOL;
      out->boolVal = EqualsFolded(*ascii, "true") ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
  }
  if (from == VT_BSTR) {
    HRESULT hr = ParseNumber(text, &s);
    if (FAILED(hr)) return hr;
  }

  if (to == VT_BOOL) {
    out->vt = VT_BOOL;
    // Reals are compared without rounding, so 0.4 is true here although it converts to the integer
    // 0.
    out->boolVal = (s.real ? s.value != 0 : s.integer != 0) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  if (to == VT_R8 || to == VT_R4) {
    double v = s.real ? s.value : (double)s.integer;
    if (to == VT_R4) {
      // Tested before narrowing, because casting a double beyond the float range is undefined.
      // Infinity is refused here too.
      if (std::fabs(v) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
      out->fltVal = (float)v;
    } else {
      out->dblVal = v;
    }
    out->vt = to;
    return S_OK;
  }
  if (auto range = IntegerRange(to)) {
    __int128 v = 0;
    HRESULT hr = ToInteger(s, *range, &v);
    if (FAILED(hr)) return hr;
    StoreInteger(*out, to, v);
    return S_OK;
  }
  return (to == VT_ERROR || to == VT_DISPATCH || to == VT_UNKNOWN) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
}

}  // namespace

VLM_EXPORT HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, WORD flags, VARTYPE vt) try {
  if (!dest || !src) return E_INVALIDARG;
  VARTYPE from;
  const void* value;
  HRESULT hr = Dereference(src, &from, &value);
  if (FAILED(hr)) return hr;
  VARIANT result;
  VariantInit(&result);
  // A plain copy also serves types that Convert refuses as a source, such as arrays and interface
  // pointers.
  if (from == vt && !(src->vt & VT_BYREF)) {
    hr = VariantCopy(&result, src);
  } else {
    hr = Convert(from, value, flags, vt, &result);
  }
  if (FAILED(hr)) return hr;
  // Only now, with the result complete, may dest (which may be src) change.
  VariantClear(dest);
  *dest = result;
  return S_OK;
} catch (...) {
  return vlm::FailureOfCaughtException();
}
