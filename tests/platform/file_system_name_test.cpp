// File names are bytes: every byte string survives the trip to wide text and
// back, and valid UTF-8 reads as the characters it spells.
#include <gtest/gtest.h>

#include <string>

#include "vlm/codepage.h"

namespace {

TEST(FileSystemName, BytesSurviveTheTripThroughWideText) {
  struct Case {
    std::string bytes;
    std::u16string wide;
  };
  const Case cases[] = {
      {"plain.wav", u"plain.wav"},
      {"Gr\xC3\xB6\xC3\x9F" "e.mp3", u"Gr\u00F6\u00DFe.mp3"},
      {"caf\xE9.wav", u"caf\xDCE9.wav"},                  // Latin-1 from an old disk
      {"\xFF\xFE", u"\xDCFF\xDCFE"},                       // no lead byte at all
      {"\xC3", u"\xDCC3"},                                 // a sequence cut short
      {"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},             // UTF-8 of a surrogate is not UTF-8
      {"\xC0\xAF", u"\xDCC0\xDCAF"},                       // an overlong slash
      {"\xF0\x9F\x8E\xB5.ogg", u"\U0001F3B5.ogg"},         // beyond the BMP
      {"a\xF0\x9F\x8E", u"a\xDCF0\xDC9F\xDC8E"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vlm::WideFileSystemName(c.bytes), c.wide) << c.bytes;
    EXPECT_EQ(vlm::FileSystemName(c.wide), c.bytes) << c.bytes;
  }
}

TEST(FileSystemName, EveryByteValueSurvives) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back((char)b);
  EXPECT_EQ(vlm::FileSystemName(vlm::WideFileSystemName(all)), all);
}

TEST(FileSystemName, ARealSurrogatePairIsNoEscape) {
  // A pair whose low half lies in DC80..DCFF is a character (U+1F080).
  const std::u16string pair = u"\xD83C\xDC80";
  EXPECT_EQ(vlm::FileSystemName(pair), "\xF0\x9F\x82\x80");
}

}  // namespace
