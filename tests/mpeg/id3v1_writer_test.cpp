// Writing, replacing and removing the ID3v1 tag at the end of a file.
#include <gtest/gtest.h>

#include <cstring>

#include "mpeg/file_size_limit.h"
#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_streams.h"
#include "support/write_through_target.h"
#include "vlm/codepage.h"

using mpegtest::Bytes;
using mpegtest::Join;

namespace {

// Fields of every kind the tag holds.
struct Values : vlm::AudioState {
  explicit Values(const std::u16string& title, int16_t genre = 12) {
    infoTitle.AssignWide(title);
    infoArtist.AssignWide(u"Artist");
    infoAlbum.AssignWide(u"Album");
    infoComments.AssignWide(u"Comment");
    infoYear = 2001;
    infoTrack = 3;
    infoGenre = genre;
  }
};

// Fields that hold nothing: empty texts, no numbers, the genre Other.
struct Removal : vlm::AudioState {};

Bytes WriteV1(const Bytes& original, const vlm::AudioState& values, int* result = nullptr) {
  vlmtest::TempDir dir;
  std::string path = dir.File("a.mp3");
  vlmtest::WriteFile(path, original);
  vlm::CMp3Info info;
  int r = info.WriteId3v1(vlmtest::TargetFor(path), values);
  if (result) *result = r;
  return vlmtest::ReadFile(path);
}

const Bytes kAudio = mpegtest::Frames(mpegtest::kMpeg1L3_128, 3);

TEST(Id3v1Writer, AppendsReplacesAndRemovesExactlyOneTag) {
  Bytes tag = mpegtest::Id3v1("Title", "Artist", "Album", "2001", "Comment", 3, 12);
  Bytes old = mpegtest::Id3v1("Old", "", "", "1990", "", 0, 1);
  struct {
    const char* name;
    Bytes original;
    bool removal;  // the fields of Removal, else of Values(u"Title")
    Bytes expected;
  } cases[] = {
      {"appended", kAudio, false, Join({kAudio, tag})},
      {"replaced in place", Join({kAudio, old}), false, Join({kAudio, tag})},
      {"empty file", {}, false, tag},
      {"removed", Join({kAudio, old}), true, kAudio},
      {"nothing to remove", kAudio, true, kAudio},
      // A file that is only a tag keeps it: there is no audio to cut back to.
      {"tag only", old, true, old},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    int result = -1;
    Bytes written = c.removal ? WriteV1(c.original, Removal(), &result) : WriteV1(c.original, Values(u"Title"), &result);
    EXPECT_EQ(written, c.expected);
    EXPECT_EQ(result, 0);
  }
}

TEST(Id3v1Writer, WritingTwiceLeavesOneTag) {
  vlmtest::TempDir dir;
  std::string path = dir.File("a.mp3");
  vlmtest::WriteFile(path, kAudio);
  vlm::CMp3Info info;
  info.WriteId3v1(vlmtest::TargetFor(path), Values(u"First"));
  info.WriteId3v1(vlmtest::TargetFor(path), Values(u"Second"));
  EXPECT_EQ(vlmtest::ReadFile(path).size(), kAudio.size() + 128);
}

TEST(Id3v1Writer, StoresTheLowEightBitsOfTheGenre) {
  struct {
    int16_t genre;
    uint8_t stored;
  } cases[] = {{255, 255}, {-1, 255}, {147, 147}, {0, 0}, {254, 254}, {256, 0}, {12, 12}};
  for (const auto& c : cases) {
    Bytes written = WriteV1(kAudio, Values(u"T", c.genre));
    ASSERT_EQ(written.size(), kAudio.size() + 128);
    EXPECT_EQ(written.back(), c.stored) << c.genre;
  }
}

TEST(Id3v1Writer, CutsTextsToThirtyBytesOnACharacterBoundary) {
  Bytes written = WriteV1(kAudio, Values(std::u16string(40, u'x')));
  EXPECT_EQ(std::string(written.end() - 125, written.end() - 95), std::string(30, 'x'));

  // In Shift JIS each of these takes two bytes: 15 fit, and with one
  // single-byte character in front only 14 do, never half of one.
  vlm::SetAnsiCodePageForTesting(932);
  std::u16string kana(20, u'\u30A2');
  Bytes even = WriteV1(kAudio, Values(kana));
  Bytes odd = WriteV1(kAudio, Values(u"a" + kana));
  std::string evenTitle(reinterpret_cast<const char*>(&even[even.size() - 125]), 30);
  std::string oddTitle(reinterpret_cast<const char*>(&odd[odd.size() - 125]), 30);
  EXPECT_EQ(vlm::AnsiToWide(evenTitle), kana.substr(0, 15));
  EXPECT_EQ(oddTitle.back(), '\0');
  EXPECT_EQ(vlm::AnsiToWide(oddTitle.c_str()), u"a" + kana.substr(0, 14));
  vlm::SetAnsiCodePageForTesting(0);
}

TEST(Id3v1Writer, AFailedWriteLeavesTheFileAsItWas) {
  vlmtest::TempDir dir;
  for (const Bytes& original : {kAudio, Join({kAudio, mpegtest::Id3v1("Old", "", "", "", "", 0, 1)})}) {
    std::string path = dir.File("a.mp3");
    vlmtest::WriteFile(path, original);
    vlm::CMp3Info info;
    {
      // Room for part of an appended tag only.
      mpegtest::FileSizeLimit limit(kAudio.size() + 50);
      info.WriteId3v1(vlmtest::TargetFor(path), Values(u"New"));
    }
    EXPECT_EQ(vlmtest::ReadFile(path), original);
  }
  vlm::CMp3Info info;
  EXPECT_NE(info.WriteId3v1(vlmtest::TargetFor(dir.File("missing.mp3")), Values(u"New")), 0);
  EXPECT_NE(info.WriteId3v1(vlmtest::TargetFor(dir.path()), Values(u"New")), 0);
}

}  // namespace
