// The decimal number at the start of a text, as the C library's atoi reads
// it (leading white space, a sign, digits; 0 when there are none), but
// saturating instead of overflowing.
#pragma once
#include <cstdint>
#include <string_view>

namespace vlm {

inline int32_t LeadingDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) {
      value = negative ? -(int64_t)INT32_MIN : INT32_MAX;
      break;
    }
  }
  return (int32_t)(negative ? -value : value);
}

}  // namespace vlm
