// Tag writes that touch only the header pages: in place when the comments
// fit, otherwise a new file whose audio pages are copied as they are or only
// renumbered. Other programs read the results as they read the originals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ogg/ogg_format.h"
#include "ogg/ogg_test_util.h"
#include "support/failing_writes.h"
#include "support/test_support.h"
#include "support/write_through_target.h"
#include "vlm/codepage.h"

namespace vlm {
namespace {

using vlmtest::Bytes;
using vlmtest::OggPageInfo;
using vlmtest::StreamOptions;
using vlmtest::TempDir;
using vlmtest::VorbisPackets;

constexpr uint32_t kSerial = 0x1234;

VorbisPackets Encode(std::vector<std::string> comments, long samples = 44100 * 3) {
  StreamOptions o;
  o.samples = samples;
  o.comments = std::move(comments);
  return vlmtest::EncodeVorbis(o);
}

// The comment header with zero bytes after its framing bit, as a previous
// write leaves it.
Bytes PackPadded(VorbisPackets p, size_t padding, uint32_t serial = kSerial) {
  p.comment.bytes.resize(p.comment.bytes.size() + padding, 0);
  return vlmtest::PackVorbis(p, serial);
}

ino_t InodeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Where the audio begins: after the page on which the third packet ends.
size_t HeaderEnd(const Bytes& file, uint32_t serial) {
  int ended = 0;
  for (const OggPageInfo& p : vlmtest::SplitPages(file)) {
    if (p.serial != serial) continue;
    ended += p.packetsEnding;
    if (ended >= 3) return p.offset + p.bytes.size();
  }
  return 0;
}

std::vector<std::string> EntriesOf(const Bytes& file) { return vlmtest::CommentsOf(file, kSerial).entries; }

void SetTitle(const std::string& path, const std::u16string& title, const std::u16string& artist = u"") {
  AudioState s;
  s.infoTitle.AssignWide(title);
  s.infoArtist.AssignWide(artist);
  WriteOutcome w = vlmtest::WriteThroughTarget(WriteOggVorbisFile, s, FileName{nullptr, path});
  ASSERT_TRUE(w.ok()) << w.detail;
}

struct StreamFacts {
  std::vector<int64_t> granules;  // of the audio pages of the first stream
  std::vector<uint32_t> sequences;
};

StreamFacts FactsOf(const Bytes& file, uint32_t serial) {
  StreamFacts f;
  size_t headerEnd = HeaderEnd(file, serial);
  for (const OggPageInfo& p : vlmtest::SplitPages(file)) {
    if (p.serial != serial) continue;
    f.sequences.push_back(p.bytes[18] | p.bytes[19] << 8 | p.bytes[20] << 16 | (uint32_t)p.bytes[21] << 24);
    if (p.offset >= headerEnd) f.granules.push_back(p.granule);
  }
  return f;
}

std::string DecodedMd5(const std::string& path) {
  vlmtest::ToolRun run = vlmtest::RunTool("ffmpeg -nostdin -v error -i '" + path + "' -map 0:a:0 -f md5 -");
  EXPECT_TRUE(run.ok) << run.output;
  return run.output;
}

void ExpectOgginfoClean(const std::string& path) {
  vlmtest::ToolRun run = vlmtest::RunTool("ogginfo '" + path + "'");
  EXPECT_TRUE(run.ok) << run.output;
  EXPECT_EQ(run.output.find("WARNING"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
}

// The three ways a title change goes: into the padding of the comment
// header, a new file with as many header pages, and one with more of them.
struct WriteWay {
  const char* name;
  size_t padding;
  size_t titleSize;
};
const WriteWay kWriteWays[] = {{"InPlace", 500, 100}, {"SamePageCount", 0, 100}, {"MorePages", 0, 150000}};

// A change that fits the padding rewrites the header pages alone.
TEST(OggHeaderWrite, FitsInPlaceAndTouchesNoAudioPage) {
  struct Case {
    const char* name;
    size_t padding;
    std::u16string title;
  };
  const Case cases[] = {
      {"Shorter", 100, u"t"},
      {"LongerWithinThePadding", 300, std::u16string(250, u'x')},
      {"ExactlyThePaddingMinusOne", 1000, std::u16string(990, u'y')},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string path = dir.File("song.ogg");
    Bytes before = PackPadded(Encode({"TITLE=old title", "X=kept"}), c.padding);
    vlmtest::WriteFile(path, before);
    ino_t inode = InodeOf(path);
    SetTitle(path, c.title);
    Bytes after = vlmtest::ReadFile(path);
    EXPECT_EQ(InodeOf(path), inode) << c.name;
    ASSERT_EQ(after.size(), before.size()) << c.name;
    size_t end = HeaderEnd(before, kSerial);
    ASSERT_EQ(HeaderEnd(after, kSerial), end) << c.name;
    EXPECT_TRUE(std::equal(before.begin() + (long)end, before.end(), after.begin() + (long)end)) << c.name;
    EXPECT_EQ(FactsOf(after, kSerial).sequences, FactsOf(before, kSerial).sequences) << c.name;
    EXPECT_EQ(EntriesOf(after), (std::vector<std::string>{"TITLE=" + WideToUtf8(c.title), "X=kept"})) << c.name;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"song.ogg"});
  }
}

// A file without room is rewritten once with padding, and the next change is
// then written in place.
TEST(OggHeaderWrite, FirstRewriteLeavesRoomForTheNext) {
  TempDir dir;
  std::string path = dir.File("song.ogg");
  Bytes before = vlmtest::PackVorbis(Encode({"TITLE=a"}), kSerial);
  vlmtest::WriteFile(path, before);
  SetTitle(path, u"a title longer than the old one");
  Bytes once = vlmtest::ReadFile(path);
  size_t end = HeaderEnd(once, kSerial);
  // The audio pages were copied as they are: the page count stayed.
  EXPECT_TRUE(std::equal(before.begin() + (long)HeaderEnd(before, kSerial), before.end(), once.begin() + (long)end));
  ino_t inode = InodeOf(path);
  SetTitle(path, std::u16string(500, u'z'));
  Bytes twice = vlmtest::ReadFile(path);
  EXPECT_EQ(InodeOf(path), inode);
  EXPECT_EQ(twice.size(), once.size());
  EXPECT_EQ(EntriesOf(twice), std::vector<std::string>{"TITLE=" + std::string(500, 'z')});
  ExpectOgginfoClean(path);
}

// Tags that need more header pages: the audio pages are renumbered, and
// every reader sees the same audio at the same positions.
TEST(OggHeaderWrite, GrowingPastThePagesRenumbersTheAudio) {
  TempDir dir;
  std::string path = dir.File("song.ogg");
  Bytes before = vlmtest::PackVorbis(Encode({"TITLE=a", "ARTIST=b"}, 44100 * 5), kSerial);
  vlmtest::WriteFile(path, before);
  std::string md5 = DecodedMd5(path);
  StreamFacts was = FactsOf(before, kSerial);
  SetTitle(path, std::u16string(200000, u'w'), u"b");
  Bytes after = vlmtest::ReadFile(path);
  StreamFacts now = FactsOf(after, kSerial);
  EXPECT_EQ(now.granules, was.granules);
  ASSERT_GT(now.sequences.size(), was.sequences.size());
  for (size_t i = 0; i < now.sequences.size(); ++i) ASSERT_EQ(now.sequences[i], i);
  EXPECT_EQ(DecodedMd5(path), md5);
  ExpectOgginfoClean(path);
  EXPECT_EQ(EntriesOf(after), (std::vector<std::string>{"TITLE=" + std::string(200000, 'w'), "ARTIST=b"}));
  // And back to a short title: fewer pages again, the same audio.
  SetTitle(path, u"short", u"b");
  EXPECT_EQ(FactsOf(vlmtest::ReadFile(path), kSerial).granules, was.granules);
  EXPECT_EQ(DecodedMd5(path), md5);
  ExpectOgginfoClean(path);
}

// Whatever way a write goes, the later links of a chain stay byte for byte.
TEST(OggHeaderWrite, LaterLinksOfAChainStayByteForByte) {
  StreamOptions second;
  second.serial = 0x5678;
  second.rate = 22050;
  second.samples = 30000;
  second.comments = {"TITLE=second link"};
  Bytes link2 = vlmtest::MakeVorbisStream(second);
  for (const WriteWay& c : kWriteWays) {
    TempDir dir;
    std::string path = dir.File("chain.ogg");
    Bytes link1 = PackPadded(Encode({"TITLE=first"}), c.padding);
    Bytes before = vlmtest::Cat(link1, link2);
    vlmtest::WriteFile(path, before);
    SetTitle(path, std::u16string(c.titleSize, u'n'));
    Bytes after = vlmtest::ReadFile(path);
    EXPECT_TRUE(vlmtest::EndsWith(after, link2)) << c.name;
    EXPECT_EQ(FactsOf(after, kSerial).granules, FactsOf(link1, kSerial).granules) << c.name;
    AudioState r;
    ReadOggVorbisFile(r, vlmtest::FileOnDisk(path), FileName{nullptr, path});
    EXPECT_EQ(r.Samples, 44100 * 3 + 30000) << c.name;
    EXPECT_EQ(r.infoTitle.view(), std::u16string(c.titleSize, u'n')) << c.name;
  }
}

// A header that has far more padding than it needs is shrunk by a rewrite.
TEST(OggHeaderWrite, OversizedPaddingIsShrunk) {
  TempDir dir;
  std::string path = dir.File("song.ogg");
  Bytes before = PackPadded(Encode({"TITLE=a"}), 200000);
  vlmtest::WriteFile(path, before);
  SetTitle(path, u"b");
  Bytes after = vlmtest::ReadFile(path);
  EXPECT_LT(after.size(), before.size() - 150000);
  EXPECT_EQ(EntriesOf(after), std::vector<std::string>{"TITLE=b"});
  ExpectOgginfoClean(path);
}

TEST(OggHeaderWrite, NothingChangedWritesNothing) {
  TempDir dir;
  std::string path = dir.File("song.ogg");
  Bytes before = vlmtest::PackVorbis(Encode({"title=same", "ARTIST=one", "ARTIST=two"}), kSerial);
  vlmtest::WriteFile(path, before);
  ino_t inode = InodeOf(path);
  AudioState s;
  s.infoTitle.AssignWide(u"same");
  s.infoArtist.AssignWide(u"one");
  WriteOutcome w = vlmtest::WriteThroughTarget(WriteOggVorbisFile, s, FileName{nullptr, path});
  EXPECT_EQ(w.status, WriteStatus::Unchanged);
  EXPECT_EQ(vlmtest::ReadFile(path), before);
  EXPECT_EQ(InodeOf(path), inode);
}

// ffmpeg writes the comment as DESCRIPTION; it reads as the comment, and a
// write keeps every key as the file spells it (vorbiscomment lists them).
TEST(OggHeaderWrite, FfmpegFileKeepsItsKeys) {
  TempDir dir;
  std::string path = dir.File("ffmpeg.ogg");
  vlmtest::ToolRun made = vlmtest::RunTool(
      "ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:duration=1 -c:a libvorbis -metadata title=Tune "
      "-metadata artist=Someone -metadata comment='A note' '" + path + "'");
  ASSERT_TRUE(made.ok) << made.output;
  vlmtest::ToolRun listed = vlmtest::RunTool("vorbiscomment -l '" + path + "'");
  ASSERT_NE(listed.output.find("DESCRIPTION=A note"), std::string::npos) << listed.output;

  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(vlmtest::B(path).get()), S_OK);
  BSTR comment = nullptr;
  o->get_infoComments(&comment);
  EXPECT_EQ(vlmtest::Take(comment), "A note");
  ASSERT_EQ(o->put_infoTitle(vlmtest::B("New tune").get()), S_OK);
  ASSERT_EQ(o->put_infoComments(vlmtest::B("Another note").get()), S_OK);
  ASSERT_EQ(o->SetAudioInformation(vlmtest::B(path).get()), S_OK);

  std::string expected = listed.output;
  expected.replace(expected.find("title=Tune"), 10, "title=New tune");
  expected.replace(expected.find("DESCRIPTION=A note"), 18, "DESCRIPTION=Another note");
  EXPECT_EQ(vlmtest::RunTool("vorbiscomment -l '" + path + "'").output, expected);

  ASSERT_EQ(o->put_infoComments(vlmtest::B("").get()), S_OK);
  ASSERT_EQ(o->SetAudioInformation(vlmtest::B(path).get()), S_OK);
  std::string cleared = vlmtest::RunTool("vorbiscomment -l '" + path + "'").output;
  EXPECT_EQ(cleared.find("DESCRIPTION"), std::string::npos) << cleared;
  EXPECT_NE(cleared.find("title=New tune"), std::string::npos) << cleared;
}

}  // namespace
}  // namespace vlm

namespace vlm {
namespace {

// Each way a write can go, made to fail at every file-changing call in turn:
// the write says so and the original stays byte for byte, with nothing left
// beside it; once no call fails, the write happens.
TEST(OggHeaderWrite, AFailureAtAnyStepLeavesTheOriginal) {
  for (const WriteWay& c : kWriteWays) {
    TempDir dir;
    std::string path = dir.File("song.ogg");
    Bytes original = PackPadded(Encode({"TITLE=old"}, 44100), c.padding);
    for (int failAt = 1; failAt < 100; ++failAt) {
      vlmtest::WriteFile(path, original);
      AudioState s;
      s.infoTitle.AssignWide(std::u16string(c.titleSize, u'n'));
      WriteOutcome w;
      bool triggered;
      {
        vlmtest::FailingWrites failing(failAt);
        w = vlmtest::WriteThroughTarget(WriteOggVorbisFile, s, FileName{nullptr, path});
        triggered = failing.triggered();
      }
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{"song.ogg"}) << c.name << " failAt " << failAt;
      if (!triggered) {
        EXPECT_TRUE(w.ok()) << c.name;
        EXPECT_EQ(EntriesOf(vlmtest::ReadFile(path)),
                  std::vector<std::string>{"TITLE=" + std::string(c.titleSize, 'n')})
            << c.name;
        break;
      }
      EXPECT_FALSE(w.ok()) << c.name << " failAt " << failAt;
      ASSERT_EQ(vlmtest::ReadFile(path), original) << c.name << " failAt " << failAt;
    }
  }
}

}  // namespace
}  // namespace vlm
