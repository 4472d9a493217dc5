/*
 * Converts stored UTF-16LE bytes to strings, cuts text to a field's limit and compares names, with
 * no state shared between the three functions.
 */
#include "asf_text.h"

#include "vlm/endian.h"

namespace vlm::asf {

std::u16string DecodeUtf16(const uint8_t* bytes, size_t byteLength) {
  std::u16string text;
  // Whole units only: 5 bytes give 2 units.
  size_t units = byteLength / 2;
  text.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    char16_t c = (char16_t)LoadLE16(bytes + 2 * i);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

std::u16string_view FitUnits(std::u16string_view text, size_t maxUnits) {
  if (text.size() <= maxUnits) return text;
  // With maxUnits 3 and two letters followed by a surrogate pair, text[2] is the pair's first
  // half, so n drops to 2.
  size_t n = maxUnits;
  // Do not end on the first half of a surrogate pair.
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return text.substr(0, n);
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    // Letters outside A to Z are compared as they are.
    if (x >= u'A' && x <= u'Z') x = (char16_t)(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = (char16_t)(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace vlm::asf
