// The frame walk: exact bounds and the rounded mean over every counted frame
// but the last two, resynchronisation after garbage, and the stops.
#include <gtest/gtest.h>
#include <unistd.h>

#include "mpeg/file_window.h"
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

// The search through the default reader, the walk through a window of the given size.
Rates WalkThrough(const std::string& path, size_t window) {
  vlm::CMp3Info info;
  info.SearchFrames(path);
  vlm::FileWindow file(path, window);
  info.WalkFrames(file);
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

TEST(FrameWalk, FindsTheSameFramesWhereverTheWindowsEnd) {
  // A frame header across the end of the first default window (frame 2514
  // starts two bytes before it), garbage to resynchronise over further on,
  // and slower frames behind it that only a walk reaching them counts. The
  // small windows put their ends everywhere else.
  const uint32_t at32 = WithRateIndex(kMpeg1L3_128, 1);
  const Bytes bytes = Join({EmptyId3v2(236), Frames(kMpeg1L3_128, 2515 + 2509), Bytes(3000, 0x42), Frames(at32, 40),
                            Frames(kMpeg1L3_128, 2)});
  ASSERT_EQ(236 + 2514 * 417, (int)vlm::FileWindow::kDefaultWindow - 2);
  vlmtest::TempDir dir;
  const std::string path = dir.File("w.mp3");
  vlmtest::WriteFile(path, bytes);
  // 5024 frames at 128 and 40 at 32: 127.24.
  for (size_t window : {size_t{4096}, size_t{5000}, size_t{65536}, vlm::FileWindow::kDefaultWindow, bytes.size()}) {
    SCOPED_TRACE(window);
    Rates r = WalkThrough(path, window);
    EXPECT_EQ(r.min, 32);
    EXPECT_EQ(r.max, 128);
    EXPECT_EQ(r.avg, 127);
  }
}

TEST(FrameWalk, AFileTruncatedWhileReadEndsTheWalkWithoutAFault) {
  // Frames at 128 up to 1.5 MiB, then at 32: a walk that went on past the
  // truncation would count a 32.
  const uint32_t at32 = WithRateIndex(kMpeg1L3_128, 1);
  const size_t cut = 3 << 19;
  const Bytes bytes = Join({FramesFilling(kMpeg1L3_128, cut), FramesFilling(at32, 3 << 20)});
  struct Case {
    const char* name;
    bool afterSearch;
    off_t length;
  } cases[] = {
      {"to nothing before the search", false, 0},
      {"behind the search's window", true, (off_t)cut},
      {"inside the search's window", true, 100000},
      {"to nothing after the search", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlmtest::TempDir dir;
    const std::string path = dir.File("t.mp3");
    vlmtest::WriteFile(path, bytes);
    vlm::CMp3Info info;
    vlm::FileWindow file(path);
    if (!c.afterSearch) {
      ASSERT_EQ(::truncate(path.c_str(), c.length), 0);
    }
    info.SearchFrames(file);
    if (c.afterSearch) {
      ASSERT_EQ(::truncate(path.c_str(), c.length), 0);
    }
    info.WalkFrames(file);
    if (!c.afterSearch) {
      EXPECT_LT(info.firstFramePos, 0);
      continue;
    }
    EXPECT_EQ(info.minBitrate, 128);
    EXPECT_EQ(info.maxBitrate, 128);
    EXPECT_EQ(info.avgBitrate, 128);
  }
}

}  // namespace
