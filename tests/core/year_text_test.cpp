#include "vlm/year_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A year is the first four digits in a row; a text without them reads as its
// leading number. UTF-16 reads as its narrow spelling does.
TEST(YearText, FirstFourDigitsInARowElseTheLeadingNumber) {
  const std::pair<const char*, int32_t> cases[] = {
      {"Oct 3, 1995", 1995}, {"1995-10-03", 1995}, {"2019-05-03T10:00", 2019}, {"20190503", 2019},
      {"3 Oct 1995", 1995},  {"12 34 5678", 5678}, {"95", 95},                 {"0", 0},
      {"0000", 0},           {"", 0},              {"unknown", 0},             {"-500", -500},
      {"c. 1850s", 1850},    {"1995", 1995},
  };
  for (auto [text, value] : cases) {
    EXPECT_EQ(vlm::YearOfText(text), value) << text;
    std::u16string wide(text, text + std::char_traits<char>::length(text));
    EXPECT_EQ(vlm::YearOfText(wide), value) << text << " in UTF-16";
  }
}

}  // namespace
