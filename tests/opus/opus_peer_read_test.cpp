// Ogg Opus files from opusenc and ffmpeg, mono to 5.1 and chained, read
// through the component and compared with opusfile, ffprobe and mutagen.
#include <gtest/gtest.h>

#include "opus/opus_oracle.h"
#include "support/comment_tags_oracle.h"
#include "support/peer_tools.h"
#include "support/reported_fields.h"
#include "support/test_support.h"

namespace {

using vlmtest::Make;
using vlmtest::Quote;

// One encoder run and what its result must read as. The test gets `out.opus` or `out.ogg` by
// running `maker` on a tone that sox makes with these channels at this rate.
struct Case {
  const char* name;
  // `inputRate` is only the rate of the WAV given to the encoder. The frequency expected back is
  // 48000 for each case, even where the input had 16000 or 44100.
  int channels, inputRate;
  const char* file;   // the name of the made file
  const char* maker;  // "D/" stands for the directory; the input is D/in.wav
  // Doubles the expected sample count, and leaves out the mutagen and ffprobe length checks, which
  // see one link only.
  bool chained;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of a dump
// of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"opusenc_mono", 1, 16000, "out.opus", "opusenc --quiet --title Eins --artist Band --date 2003-05-01 "
                                           "--tracknumber 3/12 --album Platte D/in.wav D/out.opus", false},
    {"opusenc_stereo", 2, 44100, "out.opus", "opusenc --quiet --title Zwei --comment COMMENT=Notes D/in.wav D/out.opus",
     false},
    {"opusenc_surround", 6, 48000, "out.opus", "opusenc --quiet --title Sechs --comment GENRE=Jazz D/in.wav D/out.opus",
     false},
    {"ffmpeg_stereo", 2, 48000, "out.opus", "ffmpeg -v error -i D/in.wav -metadata title=Vier -metadata artist=Fünf "
                                            "-c:a libopus D/out.opus", false},
    {"ffmpeg_named_ogg", 2, 48000, "out.ogg", "ffmpeg -v error -i D/in.wav -metadata title=Ogg -c:a libopus D/out.ogg",
     false},
    {"chained", 2, 44100, "out.opus", "opusenc --quiet --serial 11 --title First D/in.wav D/a.opus && "
                                      "opusenc --quiet --serial 12 --title Second D/in.wav D/b.opus && "
                                      "cat D/a.opus D/b.opus > D/out.opus", true},
};

class OpusPeerFiles : public ::testing::TestWithParam<Case> {};

TEST_P(OpusPeerFiles, ReadAsPeersReportThem) {
  const Case& c = GetParam();
  vlmtest::TempDir dir;
  // 1.37 s is a whole number of samples at each rate in the table (21920 at 16000, 60417 at 44100,
  // 65760 at 48000), so the count expected after resampling is exact.
  Make("sox -n -r " + std::to_string(c.inputRate) + " -c " + std::to_string(c.channels) + " -b 16 " +
       Quote(dir.File("in.wav")) + " synth 1.37 sine 300 sine 500");
  Make(vlmtest::InDir(c.maker, dir.path() + "/"));
  const std::string path = dir.File(c.file);
  vlmtest::Reported r = vlmtest::ReadThroughObject(path);
  EXPECT_EQ(r.type, TYPE_OPUS);
  EXPECT_EQ(r.frequency, 48000);
  EXPECT_EQ(r.channels, c.channels);

  vlmtest::OpusfileView oracle = vlmtest::ViewWithOpusfile(path);
  // Must stop the test: a failed open leaves the view's samples at -1 and its channels at 0, and
  // the comparisons below would mean nothing.
  ASSERT_TRUE(oracle.opened);
  EXPECT_EQ(r.samples, oracle.samples);
  EXPECT_EQ(r.channels, oracle.channels);
  // Milliseconds rounded to the nearest, as half the divisor is added first: 65760 samples give
  // 65784000 / 48000 = 1370, and the chained 131520 give 2740.
  EXPECT_EQ(r.duration, (LONG)((oracle.samples * 1000 + 24000) / 48000));
  EXPECT_EQ(r.samples, (c.chained ? 2 : 1) * 65760);  // 1.37 s at 48 kHz

  vlmtest::ExpectTagsAsMutagenReads(r, path);
  if (!c.chained) {
    // mutagen and ffprobe see the first link only; ffprobe counts the pre-skip.
    auto length = vlmtest::Mutagen(path, "print(round(f.info.length * 48000))\n");
    EXPECT_EQ(r.samples, std::stol(length));
    auto probe = vlmtest::Ffprobe(path);
    EXPECT_EQ(r.samples, std::stol(probe["stream.duration_ts"]) - oracle.preSkip);
    EXPECT_EQ(r.frequency, std::stol(probe["stream.sample_rate"]));
  }
}

INSTANTIATE_TEST_SUITE_P(Encoders, OpusPeerFiles, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpusDescription, NamesRateChannelsAndRate) {
  vlmtest::TempDir dir;
  Make("sox -n -r 48000 -c 2 -b 16 " + Quote(dir.File("in.wav")) + " synth 20 whitenoise");
  // Hard CBR keeps the rate near the 96 kbit/s asked for even on white noise, so a narrow
  // tolerance can hold.
  Make("opusenc --quiet --hard-cbr --bitrate 96 " + Quote(dir.File("in.wav")) + " " + Quote(dir.File("a.opus")));
  vlmtest::Reported r = vlmtest::ReadThroughObject(dir.File("a.opus"));
  // The audio pages over the duration: the stream's 96 kbit/s and the pages' framing.
  EXPECT_NEAR(r.bitrate, 96000, 2000);
  // The text is built from the bitrate just read, so this checks that the two fields agree and
  // that kilobits are rounded to the nearest: 96499 would show as 96, 96500 as 97.
  EXPECT_EQ(r.formatString, "Ogg Opus 48,000 Hz; Stereo; " + std::to_string((r.bitrate + 500) / 1000) + " Kbps; ");
  EXPECT_EQ(r.formatString.substr(0, 28), "Ogg Opus 48,000 Hz; Stereo; ");
}

}  // namespace
