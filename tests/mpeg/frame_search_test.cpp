// The frame search and vote on synthetic streams: where the first frame is,
// the format that wins, the delayed bounds, the truncated mean, the snapping
// and the frame-count estimate.
#include <gtest/gtest.h>

#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_format.h"
#include "mpeg/mpeg_streams.h"

using namespace mpegtest;

namespace {

struct Searched {
  vlm::CMp3Info info;
  int probe = 0;
};

void Search(const Bytes& bytes, Searched& out) {
  vlmtest::TempDir dir;
  std::string path = dir.File("s.mp3");
  vlmtest::WriteFile(path, bytes);
  out.info.SearchFrames(vlmtest::FileOnDisk(path));
  out.probe = vlm::ProbeMPEGFile(vlmtest::FileOnDisk(path));
}

TEST(FrameSearch, ConstantRateStreams) {
  struct Case {
    const char* name;
    Bytes bytes;
    int64_t first;
    int frequency, layer, version, channelMode, rate;
    int64_t frames;
  } cases[] = {
      {"MPEG-1 layer III", FramesFilling(kMpeg1L3_128, 1000000), 0, 44100, 3, 1, 3, 128, 2398},
      {"behind an ID3v2 tag", Join({EmptyId3v2(4096), FramesFilling(kMpeg1L3_128, 1000000 - 4096)}), 4096,
       44100, 3, 1, 3, 128, (1000000 - 4096) / 417},
      {"MPEG-2 layer III", Frames(kMpeg2L3_80, 300), 0, 22050, 3, 2, 1, 80, 300},
      {"MPEG 2.5 layer III", Frames(kMpeg25L3_80, 300), 0, 11025, 3, 3, 1, 80, 300},
      {"MPEG-1 layer II", Frames(kMpeg1L2_160, 300), 0, 44100, 2, 1, 2, 160, 300},
      {"garbage in front", Join({Bytes(777, 0x55), Frames(kMpeg1L3_128, 100)}), 777, 44100, 3, 1, 3, 128, 100},
      {"trailing ID3v1 tag", Join({Frames(kMpeg1L3_128, 50), Id3v1("t", "a", "b", "1999", "c", 1, 2)}), 0,
       44100, 3, 1, 3, 128, (50 * 417 + 128) / 417},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Searched s;
    Search(c.bytes, s);
    EXPECT_EQ(s.info.firstFramePos, c.first);
    EXPECT_EQ(s.info.fileSize, (int64_t)c.bytes.size());
    EXPECT_EQ(s.info.frequency, c.frequency);
    EXPECT_EQ(s.info.layer, c.layer);
    EXPECT_EQ(s.info.version, c.version);
    EXPECT_EQ(s.info.channelMode, c.channelMode);
    EXPECT_EQ(s.info.minBitrate, c.rate);
    EXPECT_EQ(s.info.maxBitrate, c.rate);
    EXPECT_EQ(s.info.avgBitrate, c.rate);
    EXPECT_EQ(s.info.frameCount, c.frames);
    EXPECT_EQ(s.probe, c.layer);
  }
}

TEST(FrameSearch, NothingFound) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty file", {}},
      {"one frame", Frame(kMpeg1L3_128)},
      {"layer I only", Frames(kMpeg1L1_288, 100)},
      {"no audio", Bytes(50000, 0xFF)},
      // One header in the first megabyte: the search gives up there.
      {"sparse headers", Join({Frame(kMpeg1L3_128), Bytes(1100000, 0), Frames(kMpeg1L3_128, 20)})},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Searched s;
    Search(c.bytes, s);
    EXPECT_EQ(s.info.firstFramePos, -1);
    EXPECT_EQ(s.probe, 0);
  }
}

TEST(FrameSearch, ProbeNeedsTenEstimatedFrames) {
  for (int frames : {9, 10, 11}) {
    Searched s;
    // The estimate counts from the first frame to the end of the file.
    Search(Frames(kMpeg1L2_160, frames), s);
    EXPECT_EQ(s.info.firstFramePos, 0);
    EXPECT_EQ(s.probe, frames >= 10 ? 2 : 0) << frames;
  }
}

TEST(FrameSearch, VoteTakesTheCommonFormatAndBreaksTiesByLowerFrequency) {
  // 48000 Hz and 44100 Hz equally often: 44100 wins, and its first frame
  // comes after the 48000 Hz run.
  const uint32_t at48k = 0xFFFB9464;
  Bytes tie = Join({Frames(at48k, 20), Frames(kMpeg1L3_128, 20), Frame(kMpeg1L3_128)});
  Searched s;
  Search(tie, s);
  EXPECT_EQ(s.info.frequency, 44100);
  EXPECT_EQ(s.info.firstFramePos, 20 * FrameLength(at48k));

  // A majority wins whatever its frequency; the last header takes no part.
  Searched m;
  Search(Join({Frames(kMpeg1L3_128, 5), Frames(at48k, 30)}), m);
  EXPECT_EQ(m.info.frequency, 48000);
  EXPECT_EQ(m.info.firstFramePos, 5 * 417);
}

TEST(FrameSearch, BoundsMoveOnlyOnTheFourthFrameBeyondThem) {
  const uint32_t at32 = WithRateIndex(kMpeg1L3_128, 1);
  const uint32_t at96 = WithRateIndex(kMpeg1L3_128, 7);
  const uint32_t at160 = WithRateIndex(kMpeg1L3_128, 10);
  const uint32_t at320 = WithRateIndex(kMpeg1L3_128, 14);
  // Each stray frame is followed by two ordinary ones; the bulk on the other
  // side keeps the mean more than 5 kbit/s away from both bounds.
  auto strays = [](uint32_t stray, int count) {
    Bytes b;
    for (int i = 0; i < count; ++i) b = Join({b, Frame(stray), Frames(kMpeg1L3_128, 2)});
    return b;
  };
  for (int count : {3, 4}) {
    SCOPED_TRACE(count);
    Searched low;
    Search(Join({Frames(kMpeg1L3_128, 60), strays(at32, count), Frames(at160, 61)}), low);
    EXPECT_EQ(low.info.minBitrate, count == 4 ? 32 : 128);
    EXPECT_EQ(low.info.maxBitrate, 160);
    Searched high;
    Search(Join({Frames(kMpeg1L3_128, 60), strays(at320, count), Frames(at96, 61)}), high);
    EXPECT_EQ(high.info.maxBitrate, count == 4 ? 320 : 128);
    EXPECT_EQ(high.info.minBitrate, 96);
  }
}

TEST(FrameSearch, StopsEarlyWhenHeadersAreSparse) {
  const uint32_t at48k = 0xFFFB9464;
  // Two headers in the first megabyte: reported, but nothing after them is
  // looked at (the 48000 Hz run would otherwise win the vote).
  Searched two;
  Search(Join({Frames(kMpeg1L3_128, 2), Bytes(1100000, 0), Frames(at48k, 40)}), two);
  EXPECT_EQ(two.info.firstFramePos, 0);
  EXPECT_EQ(two.info.frequency, 44100);
  // Three keep the search going, but never past 4,000,000 bytes.
  Searched three;
  Search(Join({Frames(kMpeg1L3_128, 3), Bytes(4000000, 0), Frames(at48k, 40)}), three);
  EXPECT_EQ(three.info.frequency, 44100);
  Searched far;
  Search(Join({Frames(kMpeg1L3_128, 3), Bytes(1000000, 0), Frames(at48k, 40)}), far);
  EXPECT_EQ(far.info.frequency, 48000);
}

TEST(FrameSearch, MeanIsTruncatedAndSnapsWithinFiveKbps) {
  const uint32_t at112 = WithRateIndex(kMpeg1L3_128, 8);
  const uint32_t at320 = WithRateIndex(kMpeg1L3_128, 14);
  const uint32_t at32 = WithRateIndex(kMpeg1L3_128, 1);
  // 190 at 128 and 10 at 320 (plus one more) give a mean of 137.6: min 128
  // (the 4th lower frame never comes), max 320, mean 137 truncated.
  Searched wide;
  Search(Join({Frames(kMpeg1L3_128, 190), Frames(at320, 11)}), wide);
  EXPECT_EQ(wide.info.minBitrate, 128);
  EXPECT_EQ(wide.info.maxBitrate, 320);
  EXPECT_EQ(wide.info.avgBitrate, 137);
  // The estimate uses the unsnapped mean's frame length.
  EXPECT_EQ(wide.info.frameCount, (int64_t)(190 * 417 + 11 * 1044) / (144000 * 137 / 44100));

  // 100 at 112 and 100 at 128: mean 120, bounds apart by more than 5.
  Searched even;
  Search(Join({Frames(at112, 100), Frames(kMpeg1L3_128, 101)}), even);
  EXPECT_EQ(even.info.minBitrate, 112);
  EXPECT_EQ(even.info.maxBitrate, 128);
  EXPECT_EQ(even.info.avgBitrate, 120);

  // Mostly 128 with a few 32s: the mean stays within 5 of 128, so all three are 128.
  Searched snapped;
  Search(Join({Frames(kMpeg1L3_128, 150), Frames(at32, 5), Frames(kMpeg1L3_128, 46)}), snapped);
  EXPECT_EQ(snapped.info.minBitrate, 128);
  EXPECT_EQ(snapped.info.maxBitrate, 128);
  EXPECT_EQ(snapped.info.avgBitrate, 128);
}

}  // namespace
