// Coercion of strings, the automation arguments a script host sends most:
// every target type either converts or fails cleanly.
#include <cstdint>
#include <string>

#include "vlm/variant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text += (char16_t)(data[i] | (data[i + 1] << 8));
  static const VARTYPE kTargets[] = {VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_I8,
                                     VT_UI8, VT_R4, VT_R8, VT_BOOL, VT_BSTR, VT_EMPTY};
  for (VARTYPE to : kTargets) {
    VARIANT src, dest;
    VariantInit(&src);
    VariantInit(&dest);
    src.vt = VT_BSTR;
    src.bstrVal = SysAllocStringLen(text.data(), (UINT)text.size());
    VariantChangeType(&dest, &src, VARIANT_ALPHABOOL, to);
    VariantClear(&dest);
    VariantClear(&src);
  }
  return 0;
}
