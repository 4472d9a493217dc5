// The ID3v1 tag block: trimming of its fields, its two forms on reading, the
// block it builds, both with texts trimmed and as stored (Musepack's way).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "id3/id3v1_tag.h"
#include "mpeg/mpeg_streams.h"

using mpegtest::Bytes;

namespace {

// Runs CopyTrimmed on a field of exactly n bytes, as it would lie in the tag block, and returns
// the text up to its first zero. n must stay below 64, because the terminator is expected at
// dst[n].
std::string Trimmed(const std::string& field, int n) {
  std::string src = field;
  // Zeros pad a shorter field, so "Rock" with 26 blanks fills all 30 bytes while "" becomes 30
  // zeros.
  src.resize((size_t)n, '\0');
  char dst[64];
  // The filler makes a missing terminator visible: without a write to dst[n], the check below
  // would find 'x'.
  std::memset(dst, 'x', sizeof dst);
  vlm::CId3Tag::CopyTrimmed(dst, src.data(), n);
  EXPECT_EQ(dst[n], 0);
  // Going through c_str() ends the result at the first zero, so "Ro\0ck" compares as "Ro".
  return std::string(dst, (size_t)n).c_str();
}

TEST(Id3v1Tag, CopyTrimmedDropsTrailingBlanksAndStopsAtZero) {
  struct {
    std::string field;
    std::string text;
  } cases[] = {
      {"Rock" + std::string(26, ' '), "Rock"},
      {"  Rock" + std::string(24, ' '), "  Rock"},
      {std::string("Ro\0ck", 5), "Ro"},
      {"a b  c   ", "a b  c"},
      {std::string(30, ' '), ""},
      {std::string(30, 'z'), std::string(30, 'z')},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Trimmed(c.field, 30), c.text) << c.field;
}

// A zero in byte 125 with a nonzero byte 126 marks a track number; otherwise both bytes belong to
// the comment. The track is read as a signed byte here, so 200 becomes 200 - 256 = -56.
TEST(Id3v1Tag, ParsesBothForms) {
  struct {
    const char* name;
    uint8_t b125, b126;
    int track;
    std::string comment;
  } cases[] = {
      {"ID3v1.1", 0, 5, 5, std::string(28, 'c')},
      {"ID3v1.0, zero track byte", 0, 0, 0, std::string(28, 'c')},
      {"ID3v1.0, text in the last bytes", 'd', 'e', 0, std::string(28, 'c') + "de"},
      {"negative track", 0, 200, -56, std::string(28, 'c')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = mpegtest::Id3v1("Title", "Artist", "Album", "1999", std::string(28, 'c'), 0, 17);
    // The comment starts at byte 97, so its 28 characters end at 124 and these two bytes decide
    // the form: 'd' and 'e' extend it to 30 characters.
    b[125] = c.b125;
    b[126] = c.b126;
    vlm::CId3Tag tag;
    ASSERT_EQ(tag.Parse(b.data()), 1);
    EXPECT_STREQ(tag.title, "Title");
    EXPECT_STREQ(tag.artist, "Artist");
    EXPECT_STREQ(tag.album, "Album");
    EXPECT_EQ(tag.year, 1999);
    EXPECT_EQ(tag.track, c.track);
    EXPECT_EQ(tag.comment, c.comment);
    EXPECT_EQ(tag.genre, 17);
  }
}

// Leading blanks and a sign are accepted, and the number ends at the first other character: "12ab"
// gives 12, while "x199" has no number at its start and gives 0.
TEST(Id3v1Tag, YearIsTheNumberAtTheStartOfItsFourBytes) {
  struct {
    std::string bytes;
    int year;
  } cases[] = {{"1999", 1999}, {"99  ", 99}, {"    ", 0}, {" -12", -12}, {"12ab", 12}, {"x199", 0},
               {std::string("20\0\0", 4), 20}};
  for (const auto& c : cases) {
    Bytes b = mpegtest::Id3v1("", "", "", c.bytes, "", 0, 0);
    // The year's bytes end where the comment starts: its digits must not run on.
    b[97] = '7';
    vlm::CId3Tag tag;
    ASSERT_EQ(tag.Parse(b.data()), 1);
    EXPECT_EQ(tag.year, c.year) << c.bytes;
  }
}

TEST(Id3v1Tag, NotATagLeavesTheFieldsAlone) {
  Bytes b = mpegtest::Id3v1("Title", "", "", "", "", 0, 0);
  // Only the third byte differs from the "TAG" signature, so comparing fewer than three bytes
  // would accept this block.
  b[0] = 'T', b[1] = 'A', b[2] = 'X';
  vlm::CId3Tag tag;
  std::strcpy(tag.title, "kept");
  EXPECT_EQ(tag.Parse(b.data()), 0);
  EXPECT_STREQ(tag.title, "kept");
}

TEST(Id3v1Tag, BuildsTheVersionOneOneBlock) {
  vlm::CId3Tag tag;
  std::strcpy(tag.title, "Title   ");
  std::strcpy(tag.artist, std::string(30, 'a').c_str());
  std::strcpy(tag.album, "Album");
  std::strcpy(tag.comment, std::string(30, 'c').c_str());
  tag.year = 12345;
  tag.track = 7;
  tag.genre = 147;
  uint8_t block[128];
  // The nonzero fill exposes any byte Build leaves unwritten, since the whole block is compared
  // with an expectation that is zero between the texts.
  std::memset(block, 0xEE, sizeof block);
  EXPECT_EQ(tag.Build(block), 1);

  Bytes expected(128, 0);
  // The title's three trailing blanks are gone: the bytes behind "Title" are zero.
  std::memcpy(expected.data(), "TAGTitle", 8);
  std::memset(expected.data() + 33, 'a', 30);
  std::memcpy(expected.data() + 63, "Album", 5);
  // The year has room for four characters, so 12345 keeps its first four digits.
  std::memcpy(expected.data() + 93, "1234", 4);
  std::memset(expected.data() + 97, 'c', 28);  // a 30-character comment keeps 28
  expected[126] = 7;
  expected[127] = 147;
  EXPECT_EQ(Bytes(block, block + 128), expected);

  tag.year = 0;
  tag.track = 0;
  // The same block is reused, so the old "1234" and track 7 must be overwritten, not just skipped.
  tag.Build(block);
  // Year 0 is no year: blank, never the digit "0".
  EXPECT_EQ(Bytes(block + 93, block + 97), Bytes(4, 0));
  // Track 0 reads back as the ID3v1.0 form, the comment's last bytes zero.
  vlm::CId3Tag back;
  ASSERT_EQ(back.Parse(block), 1);
  EXPECT_EQ(back.track, 0);
  EXPECT_EQ(std::string(back.comment), std::string(28, 'c'));
}

// Both modes parse the same bytes. Verbatim keeps trailing blanks and reads the track as unsigned,
// 200 instead of -56; a nonzero byte 125 means no track in either mode.
TEST(Id3v1Tag, VerbatimTextsKeepTheirBlanksAndTheTrackByteItsValue) {
  struct {
    const char* name;
    std::string title;
    uint8_t b125, b126;
    std::string trimmedTitle, verbatimTitle;
    int trimmedTrack, verbatimTrack;
  } cases[] = {
      {"trailing blanks", "Rock  ", 0, 5, "Rock", "Rock  ", 5, 5},
      {"leading blanks", "  Rock", 0, 5, "  Rock", "  Rock", 5, 5},
      {"track above 127", "Rock", 0, 200, "Rock", "Rock", -56, 200},
      {"zero track byte", "Rock", 0, 0, "Rock", "Rock", 0, 0},
      {"no marker", "Rock", 'd', 7, "Rock", "Rock", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = mpegtest::Id3v1(c.title, "", "", "", "", 0, 17);
    b[125] = c.b125;
    b[126] = c.b126;
    vlm::CId3Tag trimmed, verbatim(vlm::Id3v1Texts::Verbatim);
    ASSERT_EQ(trimmed.Parse(b.data()), 1);
    ASSERT_EQ(verbatim.Parse(b.data()), 1);
    EXPECT_EQ(trimmed.title, c.trimmedTitle);
    EXPECT_EQ(verbatim.title, c.verbatimTitle);
    EXPECT_EQ(trimmed.track, c.trimmedTrack);
    EXPECT_EQ(verbatim.track, c.verbatimTrack);
    EXPECT_EQ(verbatim.genre, 17);
  }
}

// Without a track the comment may use all 30 bytes, 97 to 126; with one it gives up the last two
// for the zero marker and the number.
TEST(Id3v1Tag, VerbatimBuildsTheTrackFormOnlyForATrack) {
  vlm::CId3Tag tag(vlm::Id3v1Texts::Verbatim);
  std::strcpy(tag.title, "Title   ");
  std::strcpy(tag.comment, std::string(30, 'c').c_str());
  tag.genre = 147;
  uint8_t block[128];
  std::memset(block, 0xEE, sizeof block);
  tag.Build(block);
  Bytes expected(128, 0);
  std::memcpy(expected.data(), "TAGTitle   ", 11);
  std::memset(expected.data() + 97, 'c', 30);  // no track: the whole comment
  expected[127] = 147;
  EXPECT_EQ(Bytes(block, block + 128), expected);

  tag.track = 200;
  tag.Build(block);
  // Byte 125 held the comment's 29th character in the first build and now has to become the
  // marker, or a reader would take the track for text.
  std::memset(expected.data() + 125, 0, 1);
  expected[126] = 200;
  EXPECT_EQ(Bytes(block, block + 128), expected);
  vlm::CId3Tag back(vlm::Id3v1Texts::Verbatim);
  ASSERT_EQ(back.Parse(block), 1);
  EXPECT_EQ(back.track, 200);
  EXPECT_EQ(std::string(back.comment), std::string(28, 'c'));
  EXPECT_STREQ(back.title, "Title   ");
}

// The sign takes one of the four places, so "-1234" is cut to "-123". Only the year's bytes are
// compared, so the block needs no fill beforehand.
TEST(Id3v1Tag, NegativeYearKeepsItsSignInFourCharacters) {
  vlm::CId3Tag tag;
  tag.year = -1234;
  uint8_t block[128];
  tag.Build(block);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block) + 93, 4), "-123");
}

}  // namespace
