// What the AVI reader reports for the first audio stream of a file.
#include <gtest/gtest.h>

#include <filesystem>

#include "avi/avi_builder.h"
#include "support/reported_fields.h"
#include "support/test_support.h"

using vlmtest::B;
using vlmtest::Bytes;

namespace {

using vlmtest::Reported;

Reported Read(const std::string& path) { return vlmtest::ReadThroughObject(path); }

Reported ReadBytes(const Bytes& file) {
  vlmtest::TempDir dir;
  std::string path = dir.File("movie.avi");
  vlmtest::WriteFile(path, file);
  return Read(path);
}

// Only the file's size from the dispatcher, everything else reset.
void ExpectNothingRead(const Reported& r, LONG fileSize) {
  EXPECT_EQ(r.type, TYPE_AVI);
  EXPECT_EQ(r.size, fileSize);
  EXPECT_EQ(r.formatTag, 0);
  EXPECT_EQ(r.frequency, 0);
  EXPECT_EQ(r.channels, 0);
  EXPECT_EQ(r.bitsPerSample, 0);
  EXPECT_EQ(r.bitrate, 0);
  EXPECT_EQ(r.samples, 0);
  EXPECT_EQ(r.duration, 0);
  EXPECT_EQ(r.formatString, "");
}

struct FixtureCase {
  const char* fixture;
  LONG size, formatTag, frequency, channels, bitsPerSample, bitrate, samples, duration;
};

TEST(AviReader, FixturesMadeWithFfmpeg) {
  const FixtureCase cases[] = {
      // 800 blocks of 4 bytes
      {"avi/pcm_stereo.avi", 3200, 1, 8000, 2, 16, 256000, 800, 100},
      // the audio stream comes second, after the video stream
      {"avi/video_and_pcm.avi", 1600, 1, 8000, 1, 8, 64000, 1600, 200},
      // 3 blocks of 1024 bytes, 1017 samples each, decoded to 16-bit PCM
      {"avi/ima_adpcm.avi", 3072, 0x11, 22050, 2, 16, 128000, 3051, 138},
      // 12 "blocks" of 576 bytes by the header's own count, decoded at the
      // rate of 4000 bytes for 22050 samples per second
      {"avi/mp3_mono.avi", 6912, 0x55, 22050, 1, 16, 32000, 38102, 1728},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    Reported r = Read(vlmtest::FixturePath(c.fixture));
    EXPECT_EQ(r.type, TYPE_AVI);
    EXPECT_EQ(r.size, c.size);
    EXPECT_EQ(r.formatTag, c.formatTag);
    EXPECT_EQ(r.frequency, c.frequency);
    EXPECT_EQ(r.channels, c.channels);
    EXPECT_EQ(r.bitsPerSample, c.bitsPerSample);
    EXPECT_EQ(r.bitrate, c.bitrate);
    EXPECT_EQ(r.samples, c.samples);
    EXPECT_EQ(r.duration, c.duration);
    EXPECT_NE(r.formatString, "");
    EXPECT_EQ(r.title, "");  // AVI files carry no tags here
  }
}

TEST(AviReader, InfoTagsAsFfmpegWritesThem) {
  // LIST INFO beside the header list, in UTF-8, by the RIFF INFO convention:
  // INAM the title, IPRD the album, IPRT the track.
  Reported r = Read(vlmtest::FixturePath("avi/info_utf8_ffmpeg.avi"));
  EXPECT_EQ(r.type, TYPE_AVI);
  EXPECT_EQ(r.frequency, 8000);
  EXPECT_EQ(r.title, "Motörhead Live");
  EXPECT_EQ(r.artist, "Ffmpeg Artist");
  EXPECT_EQ(r.album, "Ffmpeg Album");
  EXPECT_EQ(r.track, 4);
  EXPECT_EQ(r.year, 1999);
}

TEST(AviReader, PcmExample) {
  Reported r = ReadBytes(avitest::AviFile({avitest::PcmStrl()}));
  EXPECT_EQ(r.type, TYPE_AVI);
  EXPECT_EQ(r.size, 1764000);
  EXPECT_EQ(r.formatTag, 1);
  EXPECT_EQ(r.frequency, 44100);
  EXPECT_EQ(r.channels, 2);
  EXPECT_EQ(r.bitsPerSample, 16);
  EXPECT_EQ(r.bitrate, 1411200);
  EXPECT_EQ(r.samples, 441000);
  EXPECT_EQ(r.duration, 10000);
}

TEST(AviReader, FilesWithoutAudioKeepOnlyTheirSize) {
  vlmtest::TempDir dir;
  std::string text = dir.File("notes.avi");
  vlmtest::WriteFile(text, std::string("These are my notes, not a movie."));
  std::string wave = dir.File("sound.avi");
  vlmtest::WriteFile(wave, vlmtest::Riff("WAVE", {vlmtest::PcmFmt(2, 44100, 16), vlmtest::DataChunk(400)}));
  const std::string videoOnly = vlmtest::FixturePath("avi/video_only.avi");
  for (const std::string& path : {videoOnly, text, wave}) {
    SCOPED_TRACE(path);
    ExpectNothingRead(Read(path), (LONG)std::filesystem::file_size(path));
  }
}

TEST(AviReader, DamagedStreams) {
  using avitest::AviFile;
  using avitest::StreamFormat;
  using avitest::StreamHeader;
  using avitest::Strl;
  struct Case {
    const char* name;
    Bytes file;
    LONG size, formatTag, frequency, samples;
  };
  Bytes longFormatExtra(300, 0x42);
  const Case cases[] = {
      // The stream header cannot be read: the stream counts as empty.
      {"short stream header", AviFile({Strl({StreamHeader({.size = 40}), StreamFormat(vlmtest::PcmFmt(2, 44100, 16))})}),
       0, 1, 44100, 0},
      {"stream header without frame", AviFile({Strl({StreamHeader({.size = 48}), StreamFormat(vlmtest::PcmFmt(2, 44100, 16))})}),
       1764000, 1, 44100, 441000},
      // No converter knows the tag: only the stream's byte length.
      {"unknown format tag", AviFile({Strl({StreamHeader({}), StreamFormat(vlmtest::FmtChunk(0x1234, 2, 44100, 1000, 4, 0))})}),
       1764000, 0, 0, 0},
      // A format longer than the 180-byte block is read only that far.
      {"long format", AviFile({Strl({StreamHeader({}), StreamFormat(vlmtest::FmtChunk(1, 2, 44100, 176400, 4, 16, &longFormatExtra))})}),
       1764000, 1, 44100, 441000},
      // Nothing to take a block alignment from, and no converter for tag 0.
      {"empty format", AviFile({Strl({StreamHeader({}), vlmtest::Chunk("strf", {})})}), 0, 0, 0, 0},
      {"third stream", AviFile({avitest::VideoStrl(), avitest::VideoStrl(), avitest::PcmStrl()}), 1764000, 1, 44100, 441000},
      // OpenDML: the header lists are in the first RIFF chunk; an "AVIX" one follows.
      {"OpenDML extension", AviFile({avitest::PcmStrl()}, vlmtest::Riff("AVIX", {vlmtest::List("movi", {})})),
       1764000, 1, 44100, 441000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reported r = ReadBytes(c.file);
    EXPECT_EQ(r.type, TYPE_AVI);
    EXPECT_EQ(r.size, c.size);
    EXPECT_EQ(r.formatTag, c.formatTag);
    EXPECT_EQ(r.frequency, c.frequency);
    EXPECT_EQ(r.samples, c.samples);
  }
}

TEST(AviReader, StreamWithoutFormatKeepsFileSize) {
  Bytes file = avitest::AviFile({avitest::Strl({avitest::StreamHeader({})})});
  ExpectNothingRead(ReadBytes(file), (LONG)file.size());
}

// A rate of 0 gives no duration rather than a negative one.
TEST(AviReader, ZeroRateGivesNoDuration) {
  Bytes file = avitest::AviFile(
      {avitest::Strl({avitest::StreamHeader({}), avitest::StreamFormat(vlmtest::FmtChunk(1, 2, 0, 0, 4, 16))})});
  Reported r = ReadBytes(file);
  EXPECT_EQ(r.size, 1764000);
  EXPECT_EQ(r.frequency, 0);
  EXPECT_EQ(r.duration, 0);
}

// A file cut off inside its movie data still has whole header lists.
TEST(AviReader, TruncatedFile) {
  Bytes whole = vlmtest::ReadFile(vlmtest::FixturePath("avi/pcm_stereo.avi"));
  Bytes cut(whole.begin(), whole.begin() + (long)whole.size() / 2);
  Reported r = ReadBytes(cut);
  EXPECT_EQ(r.size, 3200);
  EXPECT_EQ(r.frequency, 8000);
}

// Block counts times block sizes past 4 GiB: every block is counted, and the
// 32-bit fields hold the largest value rather than a wrapped one.
TEST(AviReader, LongStreamsCountEveryBlock) {
  struct Case {
    uint32_t blocks;
    LONG size, samples, duration;
  };
  const Case cases[] = {
      {441000, 1764000, 441000, 10000},
      {1500000000u, 2147483647, 1500000000, 34013605},
      {0xFFFFFFFFu, 2147483647, 2147483647, 97391549},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocks);
    Reported r = ReadBytes(avitest::AviFile(
        {avitest::Strl({avitest::StreamHeader({.length = c.blocks}), avitest::StreamFormat(vlmtest::PcmFmt(2, 44100, 16))})}));
    EXPECT_EQ(r.size, c.size);
    EXPECT_EQ(r.samples, c.samples);
    EXPECT_EQ(r.duration, c.duration);
  }
}

}  // namespace
