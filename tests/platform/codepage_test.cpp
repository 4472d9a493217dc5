#include <gtest/gtest.h>

#include "vlm/codepage.h"

namespace {

class CodePage : public ::testing::Test {
 protected:
  void TearDown() override { vlm::SetAnsiCodePageForTesting(0); }
};

TEST_F(CodePage, Windows1252) {
  vlm::SetAnsiCodePageForTesting(1252);
  EXPECT_EQ(vlm::WideToAnsi(u"Caf\u00e9 \u20ac"), "Caf\xE9 \x80");
  EXPECT_EQ(vlm::AnsiToWide("Caf\xE9 \x80"), u"Caf\u00e9 \u20ac");
  // Characters outside the page become the default character.
  EXPECT_EQ(vlm::WideToAnsi(u"\u65e5x"), "?x");
  EXPECT_FALSE(vlm::WideToAnsiExact(u"\u65e5").has_value());
  EXPECT_EQ(vlm::WideToAnsiExact(u"\u00e9").value(), "\xE9");
  EXPECT_FALSE(vlm::IsAnsiLeadByte(0x82));
}

TEST_F(CodePage, Windows1252KeepsEveryByte) {
  vlm::SetAnsiCodePageForTesting(1252);
  // The five bytes the page leaves undefined stand for the C1 controls.
  EXPECT_EQ(vlm::AnsiToWide("\x81\x8D\x8F\x90\x9D"), u"\u0081\u008D\u008F\u0090\u009D");
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back((char)b);
  std::u16string wide = vlm::AnsiToWide(all);
  EXPECT_EQ(wide.size(), all.size());
  EXPECT_EQ(vlm::WideToAnsi(wide), all);
  EXPECT_EQ(vlm::WideToAnsiExact(wide).value(), all);
}

TEST_F(CodePage, Utf8AsAnsi) {
  vlm::SetAnsiCodePageForTesting(65001);
  EXPECT_EQ(vlm::WideToAnsi(u"\u65e5\u00e9"), "\xE6\x97\xA5\xC3\xA9");
  EXPECT_EQ(vlm::AnsiToWide("\xE6\x97\xA5"), u"\u65e5");
}

TEST_F(CodePage, DoubleByteShiftJis) {
  vlm::SetAnsiCodePageForTesting(932);
  // U+65E5 (sun) is 0x93 0xFA in Shift JIS; its trail byte may look like ASCII.
  EXPECT_EQ(vlm::WideToAnsi(u"\u65e5"), "\x93\xFA");
  EXPECT_EQ(vlm::AnsiToWide("\x93\xFA" "a"), u"\u65e5a");
  // 0x95 0x5C has a backslash as its trail byte.
  EXPECT_EQ(vlm::AnsiToWide("\x95\x5C"), u"\u8868");
  EXPECT_TRUE(vlm::IsAnsiLeadByte(0x95));
  EXPECT_FALSE(vlm::IsAnsiLeadByte('a'));
}

TEST(Utf8, StrictDecodingAndSurrogates) {
  EXPECT_EQ(vlm::Utf8ToWide("\xF0\x9F\x8E\xB5").value(), u"\U0001F3B5");
  EXPECT_EQ(vlm::WideToUtf8(u"\U0001F3B5"), "\xF0\x9F\x8E\xB5");
  for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xFF", "a\x80"})
    EXPECT_FALSE(vlm::Utf8ToWide(bad).has_value()) << bad;
  // A lone surrogate has no UTF-8 form and becomes U+FFFD.
  EXPECT_EQ(vlm::WideToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(Utf8, LongMixedTextRoundTrips) {
  // Runs of ASCII of every length up to a few words between sequences of
  // every length, long enough that the output sizes differ far from the input's.
  std::string utf8;
  std::u16string wide;
  for (int i = 0; i < 3000; ++i) {
    std::string run((size_t)(i % 37), (char)('a' + i % 26));
    utf8 += run + "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5";
    wide += std::u16string(run.begin(), run.end()) + u"\u00e9\u20ac\U0001F3B5";
  }
  EXPECT_EQ(vlm::Utf8ToWide(utf8).value(), wide);
  EXPECT_EQ(vlm::WideToUtf8(wide), utf8);
  EXPECT_FALSE(vlm::Utf8ToWide(utf8 + "\xE2\x82").has_value());
  EXPECT_FALSE(vlm::Utf8ToWide(std::string(20, 'a') + "\x80" + std::string(20, 'a')).has_value());
  // Lone surrogates among runs of ASCII, one at the very end.
  EXPECT_EQ(vlm::WideToUtf8(u"ab\xDC00" u"cdefghij\xD800"), "ab\xEF\xBF\xBD" "cdefghij\xEF\xBF\xBD");
}

}  // namespace
