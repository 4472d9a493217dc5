// The figures the Musepack reader reports for a stream.
#include <gtest/gtest.h>

#include "musepack/mpc_builders.h"

using namespace mpctest;
using vlmtest::TempDir;

namespace {

struct Example {
  const char* name;
  bool withTag;
  uintmax_t fileLength;
};

TEST(MusepackReader, StreamOfTenThousandFrames) {
  // The tagged file is 128 bytes longer, yet the same figures are expected of both, the size
  // included.
  const Example examples[] = {{"no tag", false, 5600000}, {"with tag", true, 5600128}};
  for (const Example& e : examples) {
    SCOPED_TRACE(e.name);
    TempDir dir;
    std::string path = dir.File("song.mpc");
    WriteStream(path, Header(Sv7()), 5600000);
    if (e.withTag) Append(path, TagBytes({}));
    ASSERT_EQ(std::filesystem::file_size(path), e.fileLength);

    Reported r = ReadThroughObject(path);
    EXPECT_EQ(r.type, TYPE_MPC);
    // 10000 frames of 2304 samples, both channels counted. The duration is 10000 * 1152 / 44.1 =
    // 261224.5 ms, cut to 261224, and 44800000 bits over that time give 171.5, cut to 171.
    EXPECT_EQ(r.samples, 23040000);
    EXPECT_EQ(r.duration, 261224);
    EXPECT_EQ(r.bitrate, 171);
    EXPECT_EQ(r.size, 5600000);
    EXPECT_EQ(r.frequency, 44100);
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.bitsPerSample, 16);
    EXPECT_EQ(r.formatTag, 0);
    EXPECT_EQ(r.formatString, "MPEG Plus SV-7 standard 44,100 kHz; 44100; 171 Kbps; VBR");
  }
}

TEST(MusepackReader, StreamWithoutFramesHasNoAverage) {
  Sv7 h;
  // No frames means a duration of 0, which the average cannot be divided by. The rate must come
  // out as 0 and the stream still count as Musepack.
  h.frames = 0;
  TempDir dir;
  std::string path = dir.File("empty.mpc");
  WriteStream(path, Header(h), 4096);
  Reported r = ReadThroughObject(path);
  EXPECT_EQ(r.type, TYPE_MPC);
  EXPECT_EQ(r.bitrate, 0);
  EXPECT_EQ(r.samples, 0);
  EXPECT_EQ(r.duration, 0);
  // Without frames the text ends after the last semicolon and blank, with no "VBR".
  EXPECT_EQ(r.formatString, "MPEG Plus SV-7 standard 44,100 kHz; 44100; 0 Kbps; ");
}

// Eight times a 300 MB stream does not fit in 32 signed bits; the average
// must still be the stream's own.
TEST(MusepackReader, AverageOfLongStream) {
  Sv7 h;
  // Frames and length both grow sixtyfold, so the average stays at 171. The file has 336000000
  // bytes, or 2688000000 bits, more than the 2147483647 that a signed 32-bit number can hold.
  h.frames = 10000 * 60;
  TempDir dir;
  std::string path = dir.File("long.mpc");
  WriteStream(path, Header(h), 5600000ull * 60);
  Reported r = ReadThroughObject(path);
  EXPECT_EQ(r.bitrate, 171);
  EXPECT_EQ(r.size, (LONG)(5600000 * 60));
}

TEST(MusepackReader, OtherTagFieldsStayReset) {
  TempDir dir;
  std::string path = dir.File("t.mpc");
  WriteStream(path, Header(Sv7()), 4096);
  Append(path, TagBytes({"Title", "Artist", "Album", "2001", "Comment", 3, 0}));
  Reported r = ReadThroughObject(path);
  // An ID3v1 tag has no place for these fields. The genre text also stays empty, although the
  // genre byte is 3: the number is not turned into a name on reading.
  for (const std::string* s : {&r.copyright, &r.composer, &r.url, &r.encodedBy, &r.genreS, &r.originalArtist})
    EXPECT_EQ(*s, "");
}

}  // namespace

namespace {

TEST(MusepackReader, CheckedInFixtures) {
  Reported tagged = ReadThroughObject(vlmtest::FixturePath("musepack/sv7_tagged.mpc"));
  EXPECT_EQ(tagged.type, TYPE_MPC);
  EXPECT_EQ(tagged.size, 524);
  // The fixture has two frames. The expected count is written as a product to show this, as is the
  // one for three frames below.
  EXPECT_EQ(tagged.samples, 2 * 2304);
  EXPECT_EQ(tagged.title, "Title");
  EXPECT_EQ(tagged.comments, "Comment");
  EXPECT_EQ(tagged.year, 2004);
  EXPECT_EQ(tagged.track, 3);
  EXPECT_EQ(tagged.genre, 17);

  Reported untagged = ReadThroughObject(vlmtest::FixturePath("musepack/sv6_untagged.mp+"));
  EXPECT_EQ(untagged.type, TYPE_MPC);
  EXPECT_EQ(untagged.size, 524);
  EXPECT_EQ(untagged.samples, 3 * 2304);
  // The first 20 characters reach just past the profile, so the rates are left out of the
  // comparison.
  EXPECT_EQ(untagged.formatString.substr(0, 20), "MPEG Plus SV-6 n.a. ");
}

}  // namespace
