// FLAC files from the reference encoder and from ffmpeg, read through the
// component and compared with what ffprobe and mutagen report of them.
#include <gtest/gtest.h>

#include <string>

#include "support/comment_tags_oracle.h"
#include "support/peer_tools.h"
#include "support/reported_fields.h"
#include "support/test_support.h"

namespace {

using vlmtest::Make;
using vlmtest::Quote;

struct Case {
  const char* name;
  int channels, bits, rate;
  // Makes out.flac from in.wav; each "D/" stands for the directory.
  const char* encoder;
};

// ffmpeg's FLAC encoder takes 16-bit or 32-bit samples only, so the 24-bit ffmpeg case asks for
// s32 to keep more than 16 bits.
const Case kCases[] = {
    {"flac_stereo16", 2, 16, 44100, "flac -s -o D/out.flac -T TITLE=Zwölf -T ARTIST=Band -T DATE=2003-05-01 "
                                    "-T TRACKNUMBER=3/12 -T ALBUM=Platte D/in.wav"},
    {"flac_mono24", 1, 24, 48000, "flac -s -o D/out.flac -T TITLE=Mono -T COMMENT=Notes D/in.wav"},
    {"flac_surround16", 6, 16, 48000, "flac -s -o D/out.flac -T TITLE=Surround -T GENRE=Jazz D/in.wav"},
    {"ffmpeg_stereo16", 2, 16, 44100, "ffmpeg -v error -i D/in.wav -metadata title=Eins -metadata artist=Zwei "
                                      "-metadata album=Drei -c:a flac D/out.flac"},
    {"ffmpeg_surround24", 6, 24, 96000, "ffmpeg -v error -i D/in.wav -metadata title=Sechs -c:a flac "
                                        "-sample_fmt s32 D/out.flac"},
};

// GoogleTest finds this overload through the type of its argument; without it a failure would show
// the struct as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A value that the peer doesn't report becomes -1, so the comparison fails with a message where
// std::stol would throw on the empty text.
long Number(const std::string& s) { return s.empty() ? -1 : std::stol(s); }

// ffprobe and mutagen parse the file independently. duration_ts can stand for the sample count
// because ffmpeg's time base for FLAC is one sample, and bits_per_raw_sample gives 24 where the
// decoded samples are 32 bits wide.
void ExpectAsPeersSee(const std::string& path, const vlmtest::Reported& r) {
  auto probe = vlmtest::Ffprobe(path);
  EXPECT_EQ(r.frequency, Number(probe["stream.sample_rate"]));
  EXPECT_EQ(r.channels, Number(probe["stream.channels"]));
  EXPECT_EQ(r.bitsPerSample, Number(probe["stream.bits_per_raw_sample"]));
  EXPECT_EQ(r.samples, Number(probe["stream.duration_ts"]));
  auto info = vlmtest::KeyValues(vlmtest::Mutagen(
      path, "print('samples=%d' % f.info.total_samples)\nprint('rate=%d' % f.info.sample_rate)\n"
            "print('bits=%d' % f.info.bits_per_sample)\nprint('channels=%d' % f.info.channels)\n"));
  EXPECT_EQ(r.samples, Number(info["samples"]));
  EXPECT_EQ(r.frequency, Number(info["rate"]));
  EXPECT_EQ(r.bitsPerSample, Number(info["bits"]));
  EXPECT_EQ(r.channels, Number(info["channels"]));

  vlmtest::ExpectTagsAsMutagenReads(r, path);
}

class FlacPeerFiles : public ::testing::TestWithParam<Case> {};

TEST_P(FlacPeerFiles, ReadAsPeersReportThem) {
  const Case& c = GetParam();
  vlmtest::TempDir dir;
  // 1.37 s is a whole number of samples at each rate in the table: 60417 at 44100, 65760 at 48000,
  // 131520 at 96000. The duration below is therefore exactly 1370 ms, whatever way it is rounded.
  Make("sox -n -r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) + " -b " +
       std::to_string(c.bits) + " " + Quote(dir.File("in.wav")) + " synth 1.37 sine 300 sine 500 sine 700");
  Make(vlmtest::InDir(c.encoder, dir.path() + "/"));
  const std::string path = dir.File("out.flac");
  vlmtest::Reported r = vlmtest::ReadThroughObject(path);
  EXPECT_EQ(r.type, TYPE_FLAC);
  EXPECT_EQ(r.formatTag, 0xF1AC);
  EXPECT_EQ(r.channels, c.channels);
  EXPECT_EQ(r.bitsPerSample, c.bits);
  EXPECT_EQ(r.frequency, c.rate);
  EXPECT_EQ(r.duration, 1370);
  EXPECT_EQ(r.size, (LONG)vlmtest::ReadFile(path).size());
  ExpectAsPeersSee(path, r);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Encoders, FlacPeerFiles, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlacDescription, NamesRateBitsAndChannels) {
  vlmtest::TempDir dir;
  // Noise hardly compresses: 5 s are 882000 bytes of samples, so the metadata in ffprobe's figure
  // stays within the 2 percent allowed below. A sine would give far smaller frames and the
  // metadata would weigh more.
  Make("sox -n -r 44100 -c 2 -b 16 " + Quote(dir.File("in.wav")) + " synth 5 whitenoise");
  Make("flac -s -o " + Quote(dir.File("a.flac")) + " " + Quote(dir.File("in.wav")));
  vlmtest::Reported r = vlmtest::ReadThroughObject(dir.File("a.flac"));
  EXPECT_EQ(r.formatString, "FLAC 44,100 Hz, 16 Bit, Stereo");
  // The audio frames over the duration, in bits per second; ffprobe counts the
  // metadata blocks too, a few kilobytes of a megabyte of frames.
  auto probe = vlmtest::Output("ffprobe -v error -show_entries format=bit_rate -of csv=p=0 " +
                               Quote(dir.File("a.flac")));
  EXPECT_NEAR(r.bitrate, std::stol(probe), std::stol(probe) / 50);
}

}  // namespace
