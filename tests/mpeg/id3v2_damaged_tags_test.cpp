// Damaged ID3v2 tags as taggers leave them, with mutagen as the oracle: the
// component reads what mutagen reads where the rest of the tag is sound, and
// after a title write mutagen sees every frame it saw before (the title
// changed), or the write is refused and the file stays as it was.
#include <gtest/gtest.h>

#include <sstream>

#include "id3/id3v2_fields.h"
#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_streams.h"
#include "support/file_on_disk.h"
#include "support/peer_tools.h"
#include "support/write_through_target.h"

using namespace mpegtest;

namespace {

Bytes Text(const std::string& text) { return Join({Bytes{0}, Latin(text)}); }

// A 2.3 frame header claiming `size` bytes, whatever follows it.
Bytes HeaderClaiming(const std::string& id, uint32_t size, uint16_t flags = 0) {
  Bytes h = Latin(id);
  for (int shift : {24, 16, 8, 0}) h.push_back((uint8_t)(size >> shift));
  h.push_back((uint8_t)(flags >> 8));
  h.push_back((uint8_t)flags);
  return h;
}

// A tag whose size is that of the bytes given: no padding behind them.
Bytes TagOf(const Bytes& area, uint8_t flags = 0, int major = 3) {
  Bytes tag = Id3v2Tag(area, 0, major);
  tag[5] = flags;
  return tag;
}

const Bytes kTitle = Id3v2Frame("TIT2", Text("Title"));
const Bytes kArtist = Id3v2Frame("TPE1", Text("Artist"));
const Bytes kAlbum = Id3v2Frame("TALB", Text("Album"));
const Bytes kYear = Id3v2Frame("TYER", Text("1999"));
const Bytes kPadding = Bytes(64, 0);

// What mutagen sees: every frame by its key, the title's line left out.
std::vector<std::string> MutagenFramesButTitle(const std::string& path) {
  int status = 0;
  std::string dump = vlmtest::Output(std::string("/usr/bin/python3 ") + VLM_MUTAGEN_ID3V2 + " frames " +
                                         vlmtest::Quote(path) + " 2>&1",
                                     &status);
  EXPECT_EQ(status, 0) << dump;
  std::vector<std::string> lines;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("TIT2", 0) != 0) lines.push_back(line);
  return lines;
}

TEST(Id3v2DamagedTags, ATitleWriteKeepsWhatMutagenSaw) {
  Bytes audio = Frames(kMpeg1L3_128, 20);
  struct {
    const char* name;
    Bytes tag;
    const char* artistRead;  // what the component reads
    const char* albumRead;
    int yearRead;
  } cases[] = {
      {"a zero-size frame first", TagOf(Join({HeaderClaiming("TXXX", 0), kTitle, kArtist, kAlbum, kYear, kPadding})),
       "Artist", "Album", 1999},
      {"a zero-size frame between", TagOf(Join({kTitle, kArtist, HeaderClaiming("PRIV", 0), kAlbum, kYear, kPadding})),
       "Artist", "Album", 1999},
      {"the extended header flag without the header", TagOf(Join({kTitle, kArtist, kAlbum, kYear, kPadding}), 0x40),
       "Artist", "Album", 1999},
      {"an encrypted frame", TagOf(Join({kTitle, Id3v2FrameOf(3, "TPE1", Text("Artist"), 0x0040), kAlbum, kPadding})),
       "", "Album", 0},
      {"a compressed frame that does not inflate",
       TagOf(Join({kTitle, kArtist, Id3v2FrameOf(3, "TALB", Join({Bytes{0, 0, 0, 9}, Text("Album")}), 0x0080), kYear})),
       "Artist", "", 1999},
      {"a last frame whose size runs past the end",
       TagOf(Join({kTitle, kArtist, kAlbum, HeaderClaiming("TYER", 300), Text("1999")})), "Artist", "Album", 0},
      {"garbage between frames", TagOf(Join({kTitle, kArtist, Latin("xyz!"), kAlbum, kYear, kPadding})), "Artist", "",
       0},
      {"a truncated last frame", TagOf(Join({kTitle, kArtist, kAlbum, Bytes(kYear.begin(), kYear.end() - 1)})),
       "Artist", "Album", 0},
      {"a truncated frame header", TagOf(Join({kTitle, kArtist, kAlbum, Bytes(kYear.begin(), kYear.begin() + 6)})),
       "Artist", "Album", 0},
      {"a date without a year", TagOf(Join({kTitle, kArtist, Id3v2Frame("TYER", Text("unknown")), kPadding})),
       "Artist", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vlmtest::TempDir dir;
    std::string path = dir.File("damaged.mp3");
    Bytes file = Join({c.tag, audio});
    vlmtest::WriteFile(path, file);
    std::vector<std::string> before = MutagenFramesButTitle(path);

    vlm::AudioState values;
    {
      vlm::CMp3Info read;
      ASSERT_EQ(read.ReadTags(vlmtest::FileOnDisk(path), 2, values), vlm::MpegReadResult::Read);
    }
    EXPECT_EQ(values.infoTitle.view(), u"Title");
    EXPECT_EQ(values.infoArtist.view(), std::u16string(c.artistRead, c.artistRead + strlen(c.artistRead)));
    EXPECT_EQ(values.infoAlbum.view(), std::u16string(c.albumRead, c.albumRead + strlen(c.albumRead)));
    EXPECT_EQ(values.infoYear, c.yearRead);

    values.infoTitle.AssignWide(u"New title");
    vlm::CMp3Info writer;
    vlm::WriteOutcome outcome = writer.WriteId3v2(vlmtest::TargetFor(path), values);
    Bytes after = vlmtest::ReadFile(path);
    if (!outcome.ok()) {
      EXPECT_EQ(outcome.status, vlm::WriteStatus::Refused) << outcome.detail;
      EXPECT_FALSE(outcome.detail.empty());
      EXPECT_EQ(after, file);
      continue;
    }
    EXPECT_EQ(MutagenFramesButTitle(path), before);
    vlm::AudioState back;
    vlm::CMp3Info reread;
    ASSERT_EQ(reread.ReadTags(vlmtest::FileOnDisk(path), 2, back), vlm::MpegReadResult::Read);
    EXPECT_EQ(back.infoTitle.view(), u"New title");
    vlm::Id3v2Stack now = vlm::ParseId3v2Stack(after);
    ASSERT_EQ(now.tags.size(), 1u);
    EXPECT_EQ(Bytes(after.begin() + now.end, after.end()), audio);
  }
}

// A tag in front of another whose bytes cannot all be read: its frames would
// be merged into the file's own tag and the rest lost, so the write is refused.
TEST(Id3v2DamagedTags, UnreadBytesInAFrontTagRefuseTheWrite) {
  Bytes front = TagOf(Join({kTitle, Latin("junk"), kAlbum}));
  Bytes own = TagOf(Join({kArtist, kPadding}));
  Bytes file = Join({front, own, Frames(kMpeg1L3_128, 20)});
  vlmtest::TempDir dir;
  std::string path = dir.File("stacked.mp3");
  vlmtest::WriteFile(path, file);
  vlm::AudioState values;
  {
    vlm::CMp3Info read;
    ASSERT_EQ(read.ReadTags(vlmtest::FileOnDisk(path), 2, values), vlm::MpegReadResult::Read);
  }
  values.infoTitle.AssignWide(u"New title");
  vlm::CMp3Info writer;
  vlm::WriteOutcome outcome = writer.WriteId3v2(vlmtest::TargetFor(path), values);
  EXPECT_EQ(outcome.status, vlm::WriteStatus::Refused);
  EXPECT_NE(outcome.detail.find("not frames"), std::string::npos) << outcome.detail;
  EXPECT_EQ(vlmtest::ReadFile(path), file);
}

}  // namespace
