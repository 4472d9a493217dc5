// Reading the trailing ID3v1 tag of a Musepack file: texts as stored, the
// ID3v1.1 track, and the genre byte.
#include <gtest/gtest.h>

#include "musepack/mpc_builders.h"

using namespace mpctest;
using vlmtest::TempDir;

namespace {

// Puts the 128 bytes behind a valid SV7 stream of 4096 bytes, so what differs between the results
// comes from the tag.
Reported ReadWithTag(const vlmtest::Bytes& tag) {
  TempDir dir;
  std::string path = dir.File("t.mpc");
  WriteStream(path, Header(Sv7()), 4096);
  Append(path, tag);
  return ReadThroughObject(path);
}

TEST(MusepackTagRead, TextsKeepTheirBlanks) {
  // The last value is the padding: blanks fill the texts to 30 bytes, and they must all come back,
  // as must the two in front of the artist. The blank in the comment's next to last byte also
  // means that there is no track.
  RawTag t{"Song", "  Lead", "Album", "1999", "note", 5, ' '};
  Reported r = ReadWithTag(TagBytes(t));
  EXPECT_EQ(r.title, "Song" + std::string(26, ' '));
  EXPECT_EQ(r.artist, "  Lead" + std::string(24, ' '));
  EXPECT_EQ(r.album, "Album" + std::string(25, ' '));
  EXPECT_EQ(r.comments, "note" + std::string(26, ' '));
  EXPECT_EQ(r.year, 1999);
  EXPECT_EQ(r.track, 0);
  EXPECT_EQ(r.genre, 5);
}

TEST(MusepackTagRead, ZeroByteEndsText) {
  // The length 5 keeps the zero and the letters behind it in the tag, where they must be ignored
  // on reading.
  RawTag t{.title = std::string("ab\0cd", 5)};
  EXPECT_EQ(ReadWithTag(TagBytes(t)).title, "ab");
}

TEST(MusepackTagRead, CommentAndTrackOfEachForm) {
  struct Case {
    const char* name;
    std::string comment;  // all 30 bytes
    std::string expectComment;
    SHORT expectTrack;
  };
  // A zero in the comment's byte 28 marks ID3v1.1 and makes byte 29 the track. That byte is taken
  // as it is: 0xC8 is 200 and not negative, and 'z' is track 122. Two zeros, as behind "hi", give
  // track 0.
  const std::string c28(28, 'c');
  const Case cases[] = {
      {"ID3v1.0", std::string(30, 'c'), std::string(30, 'c'), 0},
      {"ID3v1.1 track 7", c28 + std::string("\0\x07", 2), c28, 7},
      {"ID3v1.1 track 200", c28 + std::string("\0\xC8", 2), c28, 200},
      {"short comment", std::string("hi") + std::string(28, '\0'), "hi", 0},
      {"zero at 28 then a letter", c28 + std::string("\0z", 2), c28, 'z'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawTag t{.comment = c.comment};
    Reported r = ReadWithTag(TagBytes(t));
    EXPECT_EQ(r.comments, c.expectComment);
    EXPECT_EQ(r.track, c.expectTrack);
  }
}

TEST(MusepackTagRead, YearAsLeadingNumber) {
  struct Case {
    std::string year;
    LONG expect;
  };
  // Blanks in front are skipped, a minus sign counts, and reading ends at the first character that
  // is no digit, so "99  " is 99. A field that does not begin with a number gives 0.
  const Case cases[] = {{"2004", 2004}, {"99  ", 99}, {"  12", 12}, {"-5", -5}, {"    ", 0}, {"ab12", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    RawTag t{.year = c.year};
    EXPECT_EQ(ReadWithTag(TagBytes(t)).year, c.expect);
  }
}

TEST(MusepackTagRead, GenreBeyondListIsOther) {
  struct Case {
    uint8_t byte;
    SHORT expect;
  };
  // 147 is the last number kept; from 148 on the result is 12, the same value as in a file without
  // a tag.
  const Case cases[] = {{0, 0}, {146, 146}, {147, 147}, {148, 12}, {200, 12}, {255, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byte);
    RawTag t;
    t.genre = c.byte;
    EXPECT_EQ(ReadWithTag(TagBytes(t)).genre, c.expect);
  }
}

TEST(MusepackTagRead, NoTagLeavesFieldsReset) {
  TempDir dir;
  struct Case {
    const char* name;
    uintmax_t length;
  };
  // The short file's tag area would lie before its start.
  const Case cases[] = {{"long", 4096}, {"shorter than a tag", 100}, {"header only", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.File("n.mpc");
    // With 100 bytes the tag would begin at 100 - 128 = -28, and 12 bytes are just the header.
    // Both must still be read as streams, with their whole length as the size.
    WriteStream(path, Header(Sv7()), c.length);
    Reported r = ReadThroughObject(path);
    EXPECT_EQ(r.type, TYPE_MPC);
    EXPECT_EQ(r.title, "");
    EXPECT_EQ(r.comments, "");
    EXPECT_EQ(r.year, 0);
    EXPECT_EQ(r.genre, 12);
    EXPECT_EQ(r.track, 0);
    EXPECT_EQ(r.size, (LONG)c.length);
  }
}

TEST(MusepackTagRead, TextInAnsiCodePage) {
  // The tag holds one byte, 0xE9, for the accented letter; the result is in UTF-8, where it takes
  // two.
  RawTag t{.title = "Caf\xE9"};
  EXPECT_EQ(ReadWithTag(TagBytes(t)).title, "Caf\xC3\xA9");
}

}  // namespace
