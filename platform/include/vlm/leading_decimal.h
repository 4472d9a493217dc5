// The decimal number at the start of a text, as the C run-time's atol and
// _wtol read it (leading white space, a sign, digits; 0 when there are
// none), but held to 32 bits: INT32_MAX or INT32_MIN when it does not fit.
// Narrow texts are read byte by byte and UTF-16 texts unit by unit, so a
// number needs no conversion through a code page to be read.
#pragma once
#include <cstdint>
#include <string_view>

namespace vlm {

template <class Char>
int32_t LeadingDecimalOf(std::basic_string_view<Char> text) {
  auto blank = [](Char c) { return c == Char(' ') || (c >= Char('\t') && c <= Char('\r')); };
  size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == Char('+') || text[i] == Char('-'))) negative = text[i++] == Char('-');
  const int64_t limit = negative ? -(int64_t)INT32_MIN : (int64_t)INT32_MAX;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= Char('0') && text[i] <= Char('9'); ++i) {
    value = value * 10 + (text[i] - Char('0'));
    if (value > limit) return negative ? INT32_MIN : INT32_MAX;
  }
  return (int32_t)(negative ? -value : value);
}

inline int32_t LeadingDecimal(std::string_view text) { return LeadingDecimalOf(text); }
inline int32_t LeadingDecimal(std::u16string_view text) { return LeadingDecimalOf(text); }

}  // namespace vlm
