// The year a date text names, as every tag format's year is read: the first
// four digits in a row anywhere in the text ("Oct 3, 1995" and "1995-10-03"
// give 1995, "20190503" 2019). A text without four digits in a row reads as
// its leading number, as before ("95" gives 95, "0" and "" give 0).
#pragma once
#include <cstdint>
#include <string_view>

#include "vlm/leading_decimal.h"

namespace vlm {

template <class Char>
int32_t YearOfTextOf(std::basic_string_view<Char> text) {
  int32_t value = 0;
  int run = 0;
  for (Char c : text) {
    if (c >= Char('0') && c <= Char('9')) {
      value = value * 10 + (int32_t)(c - Char('0'));
      if (++run == 4) return value;
    } else {
      value = 0;
      run = 0;
    }
  }
  return LeadingDecimalOf(text);
}

inline int32_t YearOfText(std::string_view text) { return YearOfTextOf(text); }
inline int32_t YearOfText(std::u16string_view text) { return YearOfTextOf(text); }

}  // namespace vlm
