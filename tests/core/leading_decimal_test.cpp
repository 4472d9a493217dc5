#include "state/leading_decimal.h"

#include <gtest/gtest.h>

namespace {

// Every format's numeric texts (ID3 years and tracks, INFO, Vorbis comments)
// read as the C library's atol reads them, held to 32 bits.
TEST(LeadingDecimal, ReadsLikeAtolAndSaturates) {
  const std::pair<const char*, int32_t> cases[] = {
      {"2003-05-01", 2003}, {"3/12", 3},  {"", 0},           {"abc", 0},          {"  -12x", -12},
      {"+7", 7},            {"\t 42", 42}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
  };
  for (auto [text, value] : cases) EXPECT_EQ(vlm::LeadingDecimal(text), value) << text;
}

}  // namespace
