// The frame walk: exact bounds and the rounded mean over every counted frame
// but the last two, resynchronisation after garbage, and the stops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <vector>

#include "mpeg/file_window.h"
#include "mpeg/frame_header.h"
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
  info.SearchFrames(vlmtest::FileOnDisk(path));
  EXPECT_GE(info.firstFramePos, 0);
  int64_t frames = info.frameCount;
  info.WalkFrames(vlmtest::FileOnDisk(path));
  EXPECT_EQ(info.frameCount, frames);  // the estimate is the search's
  return {info.minBitrate, info.maxBitrate, info.avgBitrate};
}

// The search through the default reader, the walk through a window of the given size.
Rates WalkThrough(const std::string& path, size_t window) {
  vlm::CMp3Info info;
  info.SearchFrames(vlmtest::FileOnDisk(path));
  const vlmtest::FileOnDisk fileBytes(path);
    vlm::FileWindow file(fileBytes, window);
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
    info.SearchFrames(vlmtest::FileOnDisk(path));
    info.WalkFrames(vlmtest::FileOnDisk(path));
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
    const vlmtest::FileOnDisk fileBytes(path);
    vlm::FileWindow file(fileBytes);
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

// The walk as plainly as it can be written, over the bytes in memory: every
// header of the counted layer and frequency counts, the next header is a
// frame's length on, and an invalid one (or a step over 2048 bytes) sends it
// half a frame back, then byte by byte over at most 100000 more places.
Rates PlainWalk(const Bytes& b, int64_t first, int layer, int frequency, Rates unchanged) {
  const int64_t size = (int64_t)b.size();
  vlm::CFrameHeader h;
  auto headerAt = [&](int64_t at) {
    if (at + 4 > size) return false;
    h.SetHeader(&b[(size_t)at]);
    return true;
  };
  if (!headerAt(first)) return unchanged;
  std::vector<int> rates;
  for (int64_t q = first;;) {
    if (h.GetLayer() == layer && h.GetFrequency() == frequency) rates.push_back(h.GetBitrate());
    const int e = vlm::NominalFrameLength(h.GetBitrate(), h.GetFrequency(), h.GetVersion()) + h.GetPadding();
    q += e;
    if (!headerAt(q) || std::memcmp(&b[(size_t)q], "TAG", 3) == 0) break;
    if (h.IsValid() && e <= 2048) continue;
    q -= e / 2;
    bool found = false;
    for (int tries = 0; tries <= 100000 && headerAt(q) && !(found = h.IsValid()); ++tries) ++q;
    if (!found) break;
  }
  if (rates.size() > 2) rates.resize(rates.size() - 2);
  if (rates.empty()) return unchanged;
  int64_t sum = 0;
  Rates r{rates[0], rates[0], 0};
  for (int rate : rates) {
    r.min = std::min(r.min, rate);
    r.max = std::max(r.max, rate);
    sum += rate;
  }
  const int64_t n = (int64_t)rates.size();
  r.avg = (int32_t)((2 * sum + n) / (2 * n));
  return r;
}

// The kinds of frame the mixed streams are made of.
constexpr uint32_t kKinds[] = {kMpeg1L3_128, 0xFFFBE464 /* 48000 Hz */, kMpeg2L3_80, kMpeg25L3_80, kMpeg1L2_160,
                               kMpeg1L1_288, 0xFFE7E800 /* MPEG 2.5 layer I, 8000 Hz, 2304 bytes */};

// A stream of runs of frames, most of them of the main kind, the others of
// any (several layers, frequencies, rates, padding and emphasis; now and then
// a reserved field), junk between them (some of it full of false syncs),
// payloads of zeros or of noise with a false header, and at times an ID3v1
// tag or a cut frame at the end.
Bytes MixedStream(std::mt19937& random, uint32_t mainKind, size_t target) {
  auto pick = [&](uint32_t n) { return random() % n; };
  Bytes out;
  while (out.size() < target) {
    const uint32_t roll = pick(20);
    if (roll < 3) {
      Bytes junk(1 + pick(3000));
      const uint32_t style = pick(3);
      for (auto& byte : junk) byte = style == 0 ? 0x42 : style == 1 ? (uint8_t)random() : (pick(2) ? 0xFF : 0xFB);
      out.insert(out.end(), junk.begin(), junk.end());
      continue;
    }
    const uint32_t kind = roll < 12 ? mainKind : kKinds[pick(std::size(kKinds))];
    const int count = 1 + (int)pick(80);
    const bool noise = pick(4) == 0;
    for (int i = 0; i < count; ++i) {
      uint32_t w = WithRateIndex(kind, 1 + (int)pick(14)) | (pick(2) << 9);
      if (pick(8) == 0) w = (w & ~3u) | pick(4);  // another emphasis, 10 (reserved) among them
      if (pick(200) == 0) w |= 15u << 12;         // a reserved bit-rate index
      Bytes frame = (w >> 12 & 15) == 15 ? Bytes(300, 0) : Frame(w);
      for (int k = 0; k < 4; ++k) frame[(size_t)k] = (uint8_t)(w >> (24 - 8 * k));
      if (noise) {
        for (size_t k = 4; k < frame.size(); ++k) frame[k] = (uint8_t)random();
        // A false header inside, which only a resynchronisation can find.
        const uint32_t fake = WithRateIndex(kind, 1 + (int)pick(14));
        const size_t at = 4 + pick((uint32_t)frame.size() - 8);
        for (int k = 0; k < 4; ++k) frame[at + (size_t)k] = (uint8_t)(fake >> (24 - 8 * k));
      }
      out.insert(out.end(), frame.begin(), frame.end());
    }
  }
  const uint32_t end = pick(4);
  if (end == 0) out = Join({out, Id3v1("", "", "", "", "", 0, 0)});  // stops the walk
  if (end == 1) out.resize(out.size() - 1 - pick(200));
  return out;
}

TEST(FrameWalk, AgreesWithAPlainWalkOnMixedStreams) {
  std::mt19937 random(20261224);
  vlmtest::TempDir dir;
  const std::string path = dir.File("mixed.mp3");
  for (int stream = 0; stream < 48; ++stream) {
    // Each kind in turn as the main one, mostly the counted one too.
    const uint32_t mainKind = kKinds[stream % std::size(kKinds)];
    const uint32_t countedKind = random() % 6 == 0 ? kKinds[random() % std::size(kKinds)] : mainKind;
    const Bytes bytes = MixedStream(random, mainKind, stream % 12 == 11 ? (3 << 19) : 20000 + random() % 200000);
    vlmtest::WriteFile(path, bytes);
    vlm::CFrameHeader counted;
    const uint8_t head[4] = {(uint8_t)(countedKind >> 24), (uint8_t)(countedKind >> 16), (uint8_t)(countedKind >> 8),
                             (uint8_t)countedKind};
    counted.SetHeader(head);
    const int64_t first = random() % 8 == 0 ? (int64_t)(random() % 5000) : 0;
    const Rates unchanged{-1, -2, -3};
    const Rates expected = PlainWalk(bytes, first, counted.GetLayer(), counted.GetFrequency(), unchanged);
    for (size_t window : {size_t{4096}, size_t{5000}, size_t{65536}, vlm::FileWindow::kDefaultWindow}) {
      SCOPED_TRACE(testing::Message() << "stream " << stream << ", window " << window);
      vlm::CMp3Info info;
      info.firstFramePos = first;
      info.layer = counted.GetLayer();
      info.frequency = counted.GetFrequency();
      info.minBitrate = unchanged.min;
      info.maxBitrate = unchanged.max;
      info.avgBitrate = unchanged.avg;
      const vlmtest::FileOnDisk fileBytes(path);
    vlm::FileWindow file(fileBytes, window);
      info.WalkFrames(file);
      EXPECT_EQ(info.minBitrate, expected.min);
      EXPECT_EQ(info.maxBitrate, expected.max);
      EXPECT_EQ(info.avgBitrate, expected.avg);
    }
  }
}

}  // namespace
