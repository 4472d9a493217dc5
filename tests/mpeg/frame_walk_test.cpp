// The frame walk: exact bounds and the rounded mean over every counted frame
// but the last two, resynchronisation after garbage, and the stops.
#include <gtest/gtest.h>

#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_streams.h"

using namespace mpegtest;

namespace {

struct Rates {
  int32_t min, max, avg;
};

Rates Walk(const Bytes& bytes) {
  vlmtest::TempDir dir;
  std::string path = dir.File("w.mp3");
  vlmtest::WriteFile(path, bytes);
  vlm::CMp3Info info;
  info.SearchFrames(path);
  EXPECT_GE(info.firstFramePos, 0);
  int64_t frames = info.frameCount;
  info.WalkFrames(path);
  EXPECT_EQ(info.frameCount, frames);  // the estimate is the search's
  return {info.minBitrate, info.maxBitrate, info.avgBitrate};
}

Bytes RateRun(std::initializer_list<int> indexes) {
  Bytes b;
  for (int i : indexes) b = Join({b, Frame(WithRateIndex(kMpeg1L3_128, i))});
  return b;
}

TEST(FrameWalk, ExactStatisticsWithoutTheLastTwoFrames) {
  const uint32_t at32 = WithRateIndex(kMpeg1L3_128, 1);
  const uint32_t at320 = WithRateIndex(kMpeg1L3_128, 14);
  struct Case {
    const char* name;
    Bytes bytes;
    Rates expected;
  } cases[] = {
      {"constant", Frames(kMpeg1L3_128, 500), {128, 128, 128}},
      // A single low frame counts at once; the last two (320s) do not.
      {"one low frame", Join({Frames(kMpeg1L3_128, 99), Frame(at32), Frames(at320, 2)}), {32, 128, 127}},
      // 112 and 128, once each: 120.
      {"two rates", Join({RateRun({8, 9}), Frames(at320, 2)}), {112, 128, 120}},
      // 128, 160, 160: 149.33 rounds to 149; 128, 128, 160: 138.67 to 139.
      {"rounds down", Join({RateRun({9, 10, 10}), Frames(at320, 2)}), {128, 160, 149}},
      {"rounds up", Join({RateRun({9, 9, 10}), Frames(at320, 2)}), {128, 160, 139}},
      // Fifteen at 32 and one at 40: 32.5 rounds half up.
      {"half way rounds up", Join({Frames(at32, 15), RateRun({2}), Frames(at320, 2)}), {32, 40, 33}},
      {"padding bits", Join({Frames(0xFFFB9264, 50), Frames(kMpeg1L3_128, 50)}), {128, 128, 128}},
      {"other frequency not counted", Join({Frames(kMpeg1L3_128, 50), Frames(0xFFFBE464, 30), Frames(kMpeg1L3_128, 50)}),
       {128, 128, 128}},
      {"stops at an ID3v1 tag", Join({Frames(kMpeg1L3_128, 50), Id3v1("", "", "", "", "", 0, 0), Frames(at320, 50)}),
       {128, 128, 128}},
      {"resynchronises after garbage", Join({Frames(kMpeg1L3_128, 20), Bytes(3000, 0x42), Frames(at32, 40),
                                             Frames(kMpeg1L3_128, 2)}),
       {32, 128, 64}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rates r = Walk(c.bytes);
    EXPECT_EQ(r.min, c.expected.min);
    EXPECT_EQ(r.max, c.expected.max);
    EXPECT_EQ(r.avg, c.expected.avg);
  }
}

TEST(FrameWalk, MpegTwoAndLayerTwoStepByTheirNominalLengths) {
  // A wrong step would land between frames and resynchronise, counting fewer
  // frames; a 64 kbit/s frame near the end shows that all were reached.
  for (uint32_t base : {kMpeg2L3_80, kMpeg25L3_80, kMpeg1L2_160}) {
    uint32_t other = WithRateIndex(base, 5);
    Bytes bytes = Join({Frames(base, 301), Frame(other), Frames(base, 2)});
    vlmtest::TempDir dir;
    std::string path = dir.File("w.mp3");
    vlmtest::WriteFile(path, bytes);
    vlm::CMp3Info info;
    info.SearchFrames(path);
    info.WalkFrames(path);
    SCOPED_TRACE(testing::Message() << std::hex << base);
    EXPECT_LT(info.minBitrate, info.maxBitrate);
  }
}

}  // namespace
