// Files built to make a reader slow or its figures absurd: a valid head and
// a long tail that holds no page, a tail of capture patterns, a huge sparse
// file, an identification header at its maxima. Each reads with the head's
// figures, and nothing that does not fit a field wraps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "ogg/ogg_format.h"
#include "ogg/ogg_test_util.h"
#include "support/test_support.h"
#include "support/write_through_target.h"

namespace vlm {
namespace {

using vlmtest::Bytes;

const Bytes& Head() {
  static const Bytes head = vlmtest::ReadFile(vlmtest::FixturePath("ogg/mono8k.ogg"));
  return head;
}

// The head, then length bytes of the pattern repeated (or a hole, for an empty pattern).
void MakeFile(const std::string& path, const std::string& pattern, uint64_t length) {
  vlmtest::WriteFile(path, Head());
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  if (pattern.empty()) {
    ASSERT_EQ(::ftruncate(fd, (off_t)(Head().size() + length)), 0);
  } else {
    std::string block;
    while (block.size() < (1u << 20)) block += pattern;
    for (uint64_t done = 0; done < length;) {
      size_t n = (size_t)std::min<uint64_t>(block.size(), length - done);
      ASSERT_EQ(::write(fd, block.data(), n), (ssize_t)n);
      done += n;
    }
  }
  ::close(fd);
}

struct HostileCase {
  const char* name;
  std::string pattern;
  uint64_t length;
  LONG size;  // Size as read
};

class OggHostileFiles : public testing::TestWithParam<HostileCase> {};

TEST_P(OggHostileFiles, ReadWithTheHeadsFigures) {
  const HostileCase& c = GetParam();
  vlmtest::TempDir dir;
  std::string head = dir.File("head.ogg"), path = dir.File("hostile.ogg");
  vlmtest::WriteFile(head, Head());
  MakeFile(path, c.pattern, c.length);
  AudioState expected, s;
  expected.Type = s.Type = TYPE_OGG;
  ReadOggVorbisFile(expected, vlmtest::FileOnDisk(head), FileName{nullptr, head});
  ReadOggVorbisFile(s, vlmtest::FileOnDisk(path), FileName{nullptr, path});
  EXPECT_EQ(s.Type, expected.Type);
  EXPECT_EQ(s.Samples, expected.Samples);
  EXPECT_EQ(s.Duration, expected.Duration);
  EXPECT_EQ(s.Frequency, 8000);
  EXPECT_EQ(s.infoTitle.view(), expected.infoTitle.view());
  EXPECT_EQ(s.Size, c.size);
  EXPECT_EQ(ProbeOggVorbisFile(vlmtest::FileOnDisk(path)), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, OggHostileFiles,
    testing::Values(HostileCase{"ZeroTail", std::string(1, '\0'), 200u << 20, (LONG)(2945 + (200u << 20))},
                    HostileCase{"CapturePatternTail", "OggS", 50u << 20, (LONG)(2945 + (50u << 20))},
                    HostileCase{"CapturePatternsWithVersion0", std::string("OggS\0\0", 6), 8u << 20,
                                (LONG)(2945 + (8u << 20))},
                    HostileCase{"SparseFiveGigabytes", "", 5ull << 30, INT32_MAX}),
    [](const auto& i) { return std::string(i.param.name); });

// A rate of 2^32-1 does not fit the field and saturates; the duration is
// computed from the real rate, not from a wrapped one.
TEST(OggHostileFiles, IdentificationHeaderAtItsMaxima) {
  AudioState s;
  s.Type = TYPE_OGG;
  ReadOggVorbisFile(s, vlmtest::FileOnDisk(vlmtest::FixturePath("ogg/identification-at-maxima.ogg")), FileName{nullptr, vlmtest::FixturePath("ogg/identification-at-maxima.ogg")});
  ASSERT_EQ(s.Type, TYPE_OGG);
  EXPECT_EQ(s.Frequency, INT32_MAX);
  EXPECT_EQ(s.Duration, 0);
  EXPECT_EQ(s.Bitrate, 2147483);
  EXPECT_GT(s.Samples, 0);
  EXPECT_STREQ(s.FormatString, "Ogg Vorbis 2147483647 Hz; Mono; 2147483 Kbps; ");
}

// A write into a file with a tail keeps the tail as it is.
TEST(OggHostileFiles, WritesKeepTheTail) {
  vlmtest::TempDir dir;
  std::string path = dir.File("hostile.ogg");
  MakeFile(path, "OggS", 1u << 20);
  Bytes before = vlmtest::ReadFile(path);
  AudioState s;
  s.infoTitle.AssignWide(u"new");
  ASSERT_TRUE(vlmtest::WriteThroughTarget(WriteOggVorbisFile, s, FileName{nullptr, path}).ok());
  Bytes after = vlmtest::ReadFile(path);
  EXPECT_TRUE(vlmtest::EndsWith(after, Bytes(before.begin() + (long)Head().size(), before.end())));
  AudioState r;
  ReadOggVorbisFile(r, vlmtest::FileOnDisk(path), FileName{nullptr, path});
  EXPECT_EQ(r.infoTitle.view(), u"new");
}

}  // namespace
}  // namespace vlm

namespace vlm {
namespace {

// Bytes that begin no page, put among the audio pages of a stream.
Bytes WithJunkAfterPage(const Bytes& stream, size_t pageIndex, const Bytes& junk) {
  Bytes out;
  std::vector<vlmtest::OggPageInfo> pages = vlmtest::SplitPages(stream);
  for (size_t i = 0; i < pages.size(); ++i) {
    out = vlmtest::Cat(out, pages[i].bytes);
    if (i == pageIndex) out = vlmtest::Cat(out, junk);
  }
  return out;
}

// A write that needs more header pages renumbers the pages on both sides of
// the junk and keeps the junk as it is; junk that would cost a reader
// without end to skip is refused, and the file stays as it was.
TEST(OggHostileFiles, JunkAmongTheAudioPages) {
  vlmtest::StreamOptions o;
  o.samples = 44100 * 2;
  Bytes stream = vlmtest::MakeVorbisStream(o);
  std::string bomb;
  while (bomb.size() < (8u << 20)) bomb += std::string("OggS\0\0", 6);
  struct Case {
    const char* name;
    Bytes junk;
    bool written;
  };
  const Case cases[] = {{"Letters", Bytes(5000, 'x'), true},
                        {"CapturePatterns", Bytes(200000, 'O'), true},
                        {"CapturePatternsOfVersion0", Bytes(bomb.begin(), bomb.end()), false}};
  for (const Case& c : cases) {
    vlmtest::TempDir dir;
    std::string path = dir.File("junk.ogg");
    Bytes before = WithJunkAfterPage(stream, 4, c.junk);
    vlmtest::WriteFile(path, before);
    AudioState s;
    s.infoTitle.AssignWide(std::u16string(100000, u'j'));
    WriteOutcome w = vlmtest::WriteThroughTarget(WriteOggVorbisFile, s, FileName{nullptr, path});
    Bytes after = vlmtest::ReadFile(path);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"junk.ogg"}) << c.name;
    if (!c.written) {
      EXPECT_EQ(w.status, WriteStatus::Refused) << c.name;
      EXPECT_EQ(after, before) << c.name;
      continue;
    }
    ASSERT_TRUE(w.ok()) << c.name << ": " << w.detail;
    EXPECT_NE(std::search(after.begin(), after.end(), c.junk.begin(), c.junk.end()), after.end()) << c.name;
    std::vector<vlmtest::VorbisPacket> was = vlmtest::PacketsOf(before, 0x1234), now = vlmtest::PacketsOf(after, 0x1234);
    ASSERT_EQ(now.size(), was.size()) << c.name;
    for (size_t i = 3; i < was.size(); ++i) ASSERT_EQ(now[i].bytes, was[i].bytes) << c.name << " packet " << i;
    uint32_t expected = 0;
    for (const vlmtest::OggPageInfo& p : vlmtest::SplitPages(after)) {
      uint32_t sequence = p.bytes[18] | p.bytes[19] << 8 | p.bytes[20] << 16 | (uint32_t)p.bytes[21] << 24;
      EXPECT_EQ(sequence, expected++) << c.name;
    }
  }
}

}  // namespace
}  // namespace vlm
