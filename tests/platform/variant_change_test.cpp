// Coercion of variants, as the dispatch applies it to arguments.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "vlm/variant.h"

namespace {

// The tag picks which union member is filled, because a conversion reads the member that vt names.
// VT_I4 has no case of its own and takes the default. The casts narrow without a check, so n has
// to fit the type asked for.
VARIANT Int(VARTYPE vt, int64_t n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  switch (vt) {
    case VT_I2: v.iVal = (int16_t)n; break;
    case VT_BOOL: v.boolVal = (VARIANT_BOOL)n; break;
    case VT_UI1: v.bVal = (uint8_t)n; break;
    case VT_I8: v.llVal = n; break;
    default: v.lVal = (int32_t)n; break;
  }
  return v;
}

VARIANT Real(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}

// The variant owns the string allocated here, so whoever ends up with it has to call VariantClear
// once.
VARIANT Str(const char16_t* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(s);
  return v;
}

// The result as text, or the failure.
std::string Converted(VARIANT src, VARTYPE to, WORD flags = 0) {
  // src is passed as a plain struct copy, so a BSTR in it is the caller's own string. It is freed
  // here, and the caller must neither use nor clear its variant afterwards.
  VARIANT dest;
  VariantInit(&dest);
  HRESULT hr = VariantChangeType(&dest, &src, flags, to);
  // Clearing before hr is examined frees the source on the failure returns too. For a VT_BYREF
  // source this leaves the referenced value alone.
  VariantClear(&src);
  if (hr == DISP_E_TYPEMISMATCH) return "mismatch";
  if (hr == DISP_E_OVERFLOW) return "overflow";
  if (FAILED(hr)) return "failed";
  std::string r;
  // The switch goes by the type that came out, not by the one asked for, so a result of the wrong
  // type shows up in the prefix.
  switch (dest.vt) {
    case VT_I2: r = "i2:" + std::to_string(dest.iVal); break;
    case VT_I4: r = "i4:" + std::to_string(dest.lVal); break;
    case VT_UI1: r = "ui1:" + std::to_string(dest.bVal); break;
    case VT_BOOL: r = "bool:" + std::to_string(dest.boolVal); break;
    case VT_R8: r = "r8:" + std::to_string(dest.dblVal); break;
    // The pointer is nulled so that the VariantClear below finds no string to free.
    case VT_BSTR: r = "bstr:" + vlmtest::Take(dest.bstrVal); dest.bstrVal = nullptr; break;
    default: r = "vt" + std::to_string(dest.vt);
  }
  VariantClear(&dest);
  return r;
}

TEST(VariantChangeTypeTest, ConvertsAsAutomationDoes) {
  struct Case {
    const char* what;
    VARIANT src;
    VARTYPE to;
    WORD flags;
    std::string expected;
  };
  VARIANT empty;
  VariantInit(&empty);
  VARIANT null = empty;
  null.vt = VT_NULL;
  // Building the table allocates the strings and Converted frees them, so each row can be
  // converted only once. Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  // VARIANT_TRUE is -1, hence "bool:-1" for any nonzero number.
  const Case cases[] = {
      {"i4 to i2", Int(VT_I4, -32768), VT_I2, 0, "i2:-32768"},
      {"i4 beyond i2", Int(VT_I4, 32768), VT_I2, 0, "overflow"},
      {"negative to unsigned", Int(VT_I4, -1), VT_UI1, 0, "overflow"},
      {"i8 to i4", Int(VT_I8, 2147483647), VT_I4, 0, "i4:2147483647"},
      {"real half to even down", Real(2.5), VT_I4, 0, "i4:2"},
      {"real half to even up", Real(3.5), VT_I4, 0, "i4:4"},
      {"real below half", Real(-1.4), VT_I2, 0, "i2:-1"},
      {"real beyond", Real(1e12), VT_I4, 0, "overflow"},
      {"bool to i4", Int(VT_BOOL, VARIANT_TRUE), VT_I4, 0, "i4:-1"},
      {"number to bool", Int(VT_I4, 5), VT_BOOL, 0, "bool:-1"},
      {"zero to bool", Int(VT_I2, 0), VT_BOOL, 0, "bool:0"},
      {"string to i2", Str(u"  -12 "), VT_I2, 0, "i2:-12"},
      {"signed string", Str(u"+7"), VT_I4, 0, "i4:7"},
      {"decimal string", Str(u"2.5"), VT_I2, 0, "i2:2"},
      {"exponent string", Str(u"1e3"), VT_I4, 0, "i4:1000"},
      {"huge string", Str(u"99999999999999999999999999999999999"), VT_I4, 0, "overflow"},
      {"word to i4", Str(u"twelve"), VT_I4, 0, "mismatch"},
      {"empty string to i4", Str(u""), VT_I4, 0, "mismatch"},
      {"non-ASCII digits", Str(u"\uFF11"), VT_I4, 0, "mismatch"},
      {"hex is not decimal", Str(u"0x10"), VT_I4, 0, "mismatch"},
      {"True to bool", Str(u"true"), VT_BOOL, 0, "bool:-1"},
      {"FALSE to bool", Str(u"FALSE"), VT_BOOL, 0, "bool:0"},
      {"numeric string to bool", Str(u"2"), VT_BOOL, 0, "bool:-1"},
      {"True is no number", Str(u"True"), VT_I4, 0, "mismatch"},
      {"i4 to string", Int(VT_I4, -42), VT_BSTR, 0, "bstr:-42"},
      {"real to string", Real(0.25), VT_BSTR, 0, "bstr:0.25"},
      {"bool to string", Int(VT_BOOL, VARIANT_TRUE), VT_BSTR, 0, "bstr:-1"},
      {"bool to word", Int(VT_BOOL, VARIANT_TRUE), VT_BSTR, VARIANT_ALPHABOOL, "bstr:True"},
      {"empty to i4", empty, VT_I4, 0, "i4:0"},
      {"empty to string", empty, VT_BSTR, 0, "bstr:"},
      {"null to i4", null, VT_I4, 0, "mismatch"},
  };
  for (const Case& c : cases) EXPECT_EQ(Converted(c.src, c.to, c.flags), c.expected) << c.what;
}

TEST(VariantChangeTypeTest, ReadsThroughReferencesAndMayConvertInPlace) {
  SHORT n = 300;
  VARIANT ref;
  VariantInit(&ref);
  // The variant holds only the address of n, so n has to outlive the conversion.
  ref.vt = VT_BYREF | VT_I2;
  ref.piVal = &n;
  EXPECT_EQ(Converted(ref, VT_BSTR), "bstr:300");

  VARIANT inner = Str(u"41");
  VARIANT refVariant;
  VariantInit(&refVariant);
  refVariant.vt = VT_BYREF | VT_VARIANT;
  refVariant.pvarVal = &inner;
  EXPECT_EQ(Converted(refVariant, VT_I4), "i4:41");
  EXPECT_EQ(inner.vt, VT_BSTR) << "the referenced value stays as it was";
  // Clearing the reference did not free this string, so its owner does.
  VariantClear(&inner);

  VARIANT v = Str(u"17");
  // Source and destination are the same variant, so the text has to be read before the number
  // overwrites its pointer in the union.
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I2), S_OK);
  EXPECT_EQ(v.vt, VT_I2);
  EXPECT_EQ(v.iVal, 17);

  VARIANT failed = Str(u"x");
  EXPECT_EQ(VariantChangeType(&failed, &failed, 0, VT_I2), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(failed.vt, VT_BSTR) << "a failed conversion leaves the destination alone";
  // The variant still owns its string after the failure.
  VariantClear(&failed);
}

}  // namespace
