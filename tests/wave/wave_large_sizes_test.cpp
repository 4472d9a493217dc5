// WAVE files whose sizes the chunk headers do not hold: RF64 and BW64 files
// (the sizes in their ds64 chunk) and files streamed through a pipe (sizes
// never filled in). They read as RIFF WAVE with the sizes the file holds;
// the 32-bit figures saturate where the real ones pass them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/write_through_target.h"
#include "wave/large_wave_builder.h"
#include "wave/wave_test_support.h"

using namespace vlmtest;

namespace {

// 8000 Hz, mono, 8 bits: one byte is one sample frame.
Bytes Mono8() { return PcmFmt(1, 8000, 8); }
Bytes Title(const std::string& title) { return List("INFO", {Chunk("INAM", ZText(title))}); }
Bytes Audio(size_t bytes) {
  Bytes b(bytes, 0x80);
  if (bytes & 1) b.push_back(0);
  return b;
}

// An RF64 file (or BW64) with a ds64 chunk that gives the RIFF and data
// sizes right: the chunks before the data, the data of `audio` bytes, and
// the chunks behind it.
Bytes LargeFile(const std::string& form, const Bytes& before, size_t audio, const Bytes& behind,
                const std::vector<std::pair<std::string, uint64_t>>& table = {}) {
  Bytes data = ChunkSaying("data", kSizeInDs64, Audio(audio));
  uint64_t riff = 4 + Ds64(0, 0, 0, table).size() + before.size() + data.size() + behind.size();
  return LargeWave(form, Concat({Ds64(riff, audio, audio, table), before, data, behind}));
}

using WaveLargeSizesTest = WaveFileTest;

TEST(WaveLargeSizesFixtures, FilesFfmpegWritesReadAsFfprobeReadsThem) {
  struct Case {
    const char* file;
    LONG channels, bits, samples, duration;
    const char* title;
  };
  // ffprobe: 800 samples of 8000 Hz each (duration_ts), and the title.
  const Case cases[] = {
      {"rf64_ffmpeg.rf64", 1, 8, 800, 100, "Rf64 Title"},          // -rf64 always
      {"streamed_ffmpeg.riff", 2, 16, 800, 100, "Streamed Title"},  // -f wav pipe:1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    vlm::AudioState s;
    ReadWave(FixturePath(std::string("wave/") + c.file), s);
    EXPECT_EQ(s.Type, TYPE_WAV);
    EXPECT_EQ(s.Frequency, 8000);
    EXPECT_EQ(s.Channels, c.channels);
    EXPECT_EQ(s.BitsPerSample, c.bits);
    EXPECT_EQ(s.Samples, c.samples);
    EXPECT_EQ(s.Duration, c.duration);
    EXPECT_EQ(U8(s.infoTitle), c.title);
  }
}

TEST_F(WaveLargeSizesTest, SizesFromTheDs64ChunkAndFromAStream) {
  struct Case {
    const char* what;
    Bytes bytes;
    SHORT type;
    LONG samples;
    std::string title;
  };
  const Bytes fmt = Mono8();
  const Case cases[] = {
      {"RF64: the data size from ds64, the chunks behind the data read", LargeFile("RF64", fmt, 301, Title("Behind")),
       TYPE_WAV, 301, "Behind"},
      {"BW64 as RF64", LargeFile("BW64", fmt, 40, Title("Bw64")), TYPE_WAV, 40, "Bw64"},
      {"a chunk before the data sized by the ds64 table",
       LargeFile("RF64", Concat({ChunkSaying("JUNK", kSizeInDs64, Bytes(10)), fmt}), 20, Title("T"), {{"JUNK", 10}}),
       TYPE_WAV, 20, "T"},
      {"a table longer than its chunk is read as far as the chunk holds it",
       LargeWave("RF64", Concat({Chunk("ds64", Concat({LE64(1000), LE64(7), LE64(7), LE32(99999)})), fmt,
                                 ChunkSaying("data", kSizeInDs64, Audio(7))})),
       TYPE_WAV, 7, ""},
      {"a ds64 of 24 bytes (no table length)",
       LargeWave("RF64", Concat({Chunk("ds64", Concat({LE64(1000), LE64(9), LE64(9)})), fmt,
                                 ChunkSaying("data", kSizeInDs64, Audio(9))})),
       TYPE_WAV, 9, ""},
      {"a data size in its header is the data size",
       LargeWave("RF64", Concat({Ds64(1000, 999, 999), fmt, Chunk("data", Audio(12))})), TYPE_WAV, 12, ""},
      {"an RF64 size in its header bounds the chunks",
       Concat({Text("RF64"), LE32(4 + 36 + 24 + 8 + 5), Text("WAVE"), Ds64(1000, 5, 5), fmt,
               ChunkSaying("data", kSizeInDs64, Audio(5)), Title("Outside")}),
       TYPE_WAV, 5, ""},
      {"ds64 sizes at their maxima are held, not wrapped",
       LargeWave("RF64", Concat({Ds64(~0ull, 1ull << 61, ~0ull, {{"JUNK", ~0ull}}), fmt,
                                 ChunkSaying("data", kSizeInDs64, Audio(4))})),
       TYPE_WAV, 0x7FFFFFFF, ""},
      {"a data size past the held RIFF size ends the walk before it",
       LargeWave("RF64", Concat({Ds64(~0ull, ~0ull, ~0ull), fmt, ChunkSaying("data", kSizeInDs64, Audio(4))})),
       TYPE_WAV, 0, ""},
      {"RF64 without a ds64 chunk first", LargeWave("RF64", Concat({fmt, Chunk("data", Audio(4))})), TYPE_NONE, 0, ""},
      {"a ds64 chunk too short for its sizes",
       LargeWave("RF64", Concat({Chunk("ds64", Bytes(20)), fmt, Chunk("data", Audio(4))})), TYPE_NONE, 0, ""},
      {"RF64 of another form", Concat({Text("RF64"), LE32(kSizeInDs64), Text("AVI "), Ds64(100, 4, 4)}), TYPE_NONE, 0,
       ""},
      // As ffmpeg writes through a pipe, and as a stream cut short is.
      {"streamed: RIFF and data sizes 0xFFFFFFFF",
       WaveSaying(kSizeInDs64, Concat({fmt, ChunkSaying("data", kSizeInDs64, Bytes(333, 0x80))})), TYPE_WAV, 333, ""},
      {"streamed: RIFF and data sizes 0",
       WaveSaying(0, Concat({fmt, Title("Before"), ChunkSaying("data", 0, Bytes(77, 0x80))})), TYPE_WAV, 77, "Before"},
      {"streamed: a data size 0 followed by a chunk is an empty data chunk",
       WaveSaying(kSizeInDs64, Concat({fmt, ChunkSaying("data", 0, {}), Title("Behind")})), TYPE_WAV, 0, "Behind"},
      {"a data size 0xFFFFFFFF runs to the end of the RIFF chunk",
       Concat({WaveSaying(4 + 24 + 8 + 50, Concat({fmt, ChunkSaying("data", kSizeInDs64, Bytes(50, 0x80))})),
               Title("Outside")}),
       TYPE_WAV, 50, ""},
      {"a data size 0 in a RIFF chunk of known size is an empty data chunk",
       WaveSaying(4 + 24 + 8, Concat({fmt, ChunkSaying("data", 0, {}), Bytes(40, 0x80)})), TYPE_WAV, 0, ""},
      {"a data size 0 stays empty when other chunks follow it", Wave({fmt, Chunk("data", {}), Title("Next")}), TYPE_WAV,
       0, "Next"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Read(c.bytes);
    EXPECT_EQ(state.Type, c.type);
    EXPECT_EQ(state.Samples, c.samples);
    if (c.type == TYPE_WAV) {
      EXPECT_EQ(U8(state.infoTitle), c.title);
    }
  }
}

TEST_F(WaveLargeSizesTest, AStreamOfWholeFramesOnly) {
  // 16-bit stereo: 4 bytes a frame; ffprobe counts the 250 whole ones.
  Read(WaveSaying(kSizeInDs64, Concat({PcmFmt(2, 8000, 16), ChunkSaying("data", kSizeInDs64, Bytes(1003))})));
  EXPECT_EQ(state.Type, TYPE_WAV);
  EXPECT_EQ(state.Samples, 250);
  EXPECT_EQ(state.Duration, 31);
}

// A sparse file of five GiB of audio with a title behind it: the figures
// come from 64-bit sizes, and those beyond 32 bits saturate.
class WaveFiveGibTest : public WaveFileTest {
 protected:
  static constexpr uint64_t kAudio = 5ull << 30;

  void Make(const Bytes& head, const Bytes& tail) {
    WriteFile(path, head);
    int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, (off_t)(head.size() + kAudio)), 0);
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), (off_t)(head.size() + kAudio)), (ssize_t)tail.size());
    ::close(fd);
    ReadWave(path, state);
  }
};

TEST_F(WaveFiveGibTest, Rf64AndAStreamReadTheWholeData) {
  struct Case {
    const char* what;
    Bytes fmt;
    bool streamed;
    LONG samples, duration;
    uint64_t wideDuration;
  };
  const Case cases[] = {
      // 5 GiB frames pass 32 bits; their 671,088,640 ms do not.
      {"RF64, 8 bits mono", Mono8(), false, 0x7FFFFFFF, 671088640, 671088640},
      {"RF64, 16 bits stereo", PcmFmt(2, 44100, 16), false, 1342177280, 30434859, 30434859},
      {"streamed, 8 bits mono", Mono8(), true, 0x7FFFFFFF, 671088640, 671088640},
      // One frame a second: 5 GiB of them last past 32 bits of milliseconds.
      {"RF64, 8 bits mono at 1 Hz", PcmFmt(1, 1, 8), false, 0x7FFFFFFF, 0x7FFFFFFF, 5368709120000},
  };
  const Bytes title = Title("Far");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.streamed) {
      Make(WaveSaying(kSizeInDs64, Concat({c.fmt, title, Text("data"), LE32(kSizeInDs64)})), {});
    } else {
      const Bytes ds64 = Ds64(0, 0, 0);
      uint64_t riff = 4 + ds64.size() + c.fmt.size() + 8 + kAudio + title.size();
      Make(LargeWave("RF64", Concat({Ds64(riff, kAudio, kAudio), c.fmt, Text("data"), LE32(kSizeInDs64)})), title);
    }
    EXPECT_EQ(state.Type, TYPE_WAV);
    EXPECT_EQ(state.Samples, c.samples);
    EXPECT_EQ(state.Duration, c.duration);
    EXPECT_EQ(state.Size, 0x7FFFFFFF);
    EXPECT_EQ(U8(state.infoTitle), "Far");
    // The 64-bit twins hold the exact figures.
    const uint64_t frames = kAudio / c.fmt[20];  // the fmt chunk's block alignment
    EXPECT_EQ(state.wideSamples, (int64_t)frames);
    EXPECT_EQ(state.wideDuration, (double)c.wideDuration);
    EXPECT_EQ(state.wideSize, (int64_t)vlm::FileLength(path));
  }
}

TEST_F(WaveLargeSizesTest, AWriteIntoRf64OrAStreamIsRefusedAndTheFileStaysAsItWas) {
  struct Case {
    const char* what;
    Bytes file;
    const char* says;
  };
  const Case cases[] = {
      {"RF64", LargeFile("RF64", Mono8(), 10, Title("Old")), "RF64 or BW64"},
      {"BW64", LargeFile("BW64", Mono8(), 10, Title("Old")), "RF64 or BW64"},
      {"streamed, sizes 0xFFFFFFFF",
       WaveSaying(kSizeInDs64, Concat({Mono8(), Title("Old"), ChunkSaying("data", kSizeInDs64, Bytes(9))})),
       "streamed"},
      {"streamed, sizes 0", WaveSaying(0, Concat({Mono8(), Title("Old"), ChunkSaying("data", 0, Bytes(9))})),
       "streamed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path, c.file);
    ReadWave(path, state);
    ASSERT_EQ(state.Type, TYPE_WAV);
    Put(state.infoTitle, "New");
    vlm::WriteOutcome out = WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path));
    EXPECT_EQ(out.status, vlm::WriteStatus::Refused);
    EXPECT_NE(out.detail.find(c.says), std::string::npos) << out.detail;
    EXPECT_EQ(ReadFile(path), c.file);
  }
}

}  // namespace
