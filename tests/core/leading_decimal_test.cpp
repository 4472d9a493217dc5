#include "vlm/leading_decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every format's numeric texts (ID3 years and tracks, INFO, Vorbis comments,
// WMA attributes) read as the C library's atol reads them, held to 32 bits;
// a UTF-16 text reads as its narrow spelling does.
TEST(LeadingDecimal, ReadsLikeAtolAndSaturates) {
  const std::pair<const char*, int32_t> cases[] = {
      {"2003-05-01", 2003}, {"3/12", 3},  {"", 0},           {"abc", 0},          {"  -12x", -12},
      {"+7", 7},            {"\t 42", 42}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"2147483648", 2147483647},
      {"- 5", 0},           {"\v\f\r\n9", 9},
  };
  for (auto [text, value] : cases) {
    EXPECT_EQ(vlm::LeadingDecimal(text), value) << text;
    std::u16string wide(text, text + std::char_traits<char>::length(text));
    EXPECT_EQ(vlm::LeadingDecimal(wide), value) << text << " in UTF-16";
  }
}

// Only ASCII digits, signs and blanks count in UTF-16: a full-width digit or
// an ideographic space begins no number, and a unit whose low byte is a digit
// is no digit.
TEST(LeadingDecimal, Utf16ReadsOnlyAsciiDigits) {
  const std::pair<std::u16string, int32_t> cases[] = {
      {u"\uFF11\uFF19\uFF19\uFF19", 0}, {u"\u30001999", 0}, {u"\u01311999", 0}, {u"19\u0139", 19},
      {std::u16string(u"7\0 8", 4), 7},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(vlm::LeadingDecimal(text), value);
}

}  // namespace
