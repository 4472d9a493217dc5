// Samples and Duration of MPEG files that lame and ffmpeg made: the full walk
// counts every audio frame and the fast read takes the Xing or VBRI header's
// count, both less the LAME header's delay and padding. The oracle is
// ffprobe's packet list: its packet count times the samples per frame, less
// the samples its side data skips at the start and discards at the end,
// which is the gapless length ffmpeg's decoder plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include "support/peer_tools.h"
#include "support/test_support.h"

namespace {

struct Figures {
  LONG samples = 0, duration = 0, frequency = 0;
};

Figures Read(const std::string& path, bool fast) {
  auto o = vlmtest::NewObject();
  o->put_mp3FastAnalysis(fast ? VARIANT_TRUE : VARIANT_FALSE);
  Figures f;
  EXPECT_EQ(o->GetAudioInformation(vlmtest::B(path).get()), S_OK) << path;
  o->get_Samples(&f.samples);
  o->get_Duration(&f.duration);
  o->get_Frequency(&f.frequency);
  return f;
}

struct PacketCount {
  int64_t packets = 0;
  int64_t skipped = 0;    // at the start: the encoder's delay and the decoder's 529
  int64_t discarded = 0;  // at the end: the encoder's padding less the decoder's 529
};

PacketCount FfprobePackets(const std::string& path) {
  const std::string out = vlmtest::Output(
      "ffprobe -v error -select_streams a:0 -show_entries packet=pts:packet_side_data=skip_samples,discard_padding "
      "-of default=noprint_wrappers=1 " +
      vlmtest::Quote(path));
  std::istringstream lines(out);
  std::string line;
  PacketCount count;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    if (key == "pts") ++count.packets;
    if (key == "skip_samples") count.skipped += std::stoll(line.substr(eq + 1));
    if (key == "discard_padding") count.discarded += std::stoll(line.substr(eq + 1));
  }
  EXPECT_GT(count.packets, 0) << out;
  return count;
}

// ffprobe's gapless length in samples.
int64_t FfprobeGaplessSamples(const std::string& path, int64_t samplesPerFrame) {
  const PacketCount count = FfprobePackets(path);
  return count.packets * samplesPerFrame - count.skipped - count.discarded;
}

struct Case {
  const char* name;
  const char* source;  // sox arguments for the input WAVE, written to D/in.wav
  const char* writer;  // makes D/out.mp3 from D/in.wav
  int64_t samplesPerFrame;
  bool hasInfoFrame;  // a Xing/Info header the fast read takes the count from
};

const Case kCases[] = {
    {"lame CBR", "-r 44100 -c 2", "lame -S -b 128 D/in.wav D/out.mp3", 1152, true},
    {"lame VBR with Xing", "-r 44100 -c 2", "lame -S -V 2 D/in.wav D/out.mp3", 1152, true},
    {"lame VBR without Xing (-t)", "-r 44100 -c 2", "lame -S -t -V 2 D/in.wav D/out.mp3", 1152, false},
    {"lame VBR with ID3v2 and ID3v1", "-r 44100 -c 2",
     "lame -S -V 4 --add-id3v2 --tt Title --ta Artist D/in.wav D/out.mp3", 1152, true},
    {"ffmpeg libmp3lame", "-r 48000 -c 2", "ffmpeg -v error -y -i D/in.wav -c:a libmp3lame -b:a 192k D/out.mp3", 1152,
     true},
    {"lame MPEG-2 22050 Hz", "-r 22050 -c 1", "lame -S -V 4 D/in.wav D/out.mp3", 576, true},
    {"lame MPEG-2.5 11025 Hz", "-r 11025 -c 1", "lame -S -V 5 D/in.wav D/out.mp3", 576, true},
    {"lame MPEG-2.5 CBR without Xing", "-r 11025 -c 2", "lame -S -t -b 32 D/in.wav D/out.mp3", 576, false},
};

TEST(MpegExactLength, SamplesAreTheGaplessLengthFfprobeReports) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    vlmtest::TempDir dir;
    vlmtest::Make(vlmtest::InDir(std::string("sox -n -b 16 ") + c.source + " D/in.wav synth 6.3 sine 440", dir.path() + "/"));
    vlmtest::Make(vlmtest::InDir(c.writer, dir.path() + "/"));
    const std::string path = dir.File("out.mp3");
    const int64_t expected = FfprobeGaplessSamples(path, c.samplesPerFrame);

    const Figures walked = Read(path, false);
    EXPECT_EQ(walked.samples, expected);
    ASSERT_GT(walked.frequency, 0);
    EXPECT_EQ(walked.duration, (LONG)((expected * 1000 + walked.frequency / 2) / walked.frequency));
    if (c.hasInfoFrame) {
      const Figures fast = Read(path, true);
      EXPECT_EQ(fast.samples, expected);
      EXPECT_EQ(fast.duration, walked.duration);
    }
  }
}

// A stream cut short of the count in its Xing header has lost the frame
// with the padding: only the delay is left out. (ffprobe then trims nothing
// at the end, and its start trim holds the decoder's 529 samples as well.)
TEST(MpegExactLength, AStreamCutShortKeepsItsEnd) {
  vlmtest::TempDir dir;
  vlmtest::Make(vlmtest::InDir("sox -n -b 16 -r 44100 -c 2 D/in.wav synth 6.3 sine 440", dir.path() + "/"));
  vlmtest::Make(vlmtest::InDir("lame -S -V 2 D/in.wav D/whole.mp3", dir.path() + "/"));
  const vlmtest::Bytes whole = vlmtest::ReadFile(dir.File("whole.mp3"));
  const std::string path = dir.File("cut.mp3");
  vlmtest::WriteFile(path, vlmtest::Bytes(whole.begin(), whole.begin() + (ptrdiff_t)(whole.size() / 2)));
  const PacketCount count = FfprobePackets(path);
  EXPECT_EQ(count.discarded, 0);
  const int64_t lameDelay = count.skipped - 529;
  EXPECT_EQ(Read(path, false).samples, count.packets * 1152 - lameDelay);
}

// A Xing count larger than the file could hold is not taken: the fast read
// estimates, as it does for the same file whose header is not recognised.
TEST(MpegExactLength, AnImpossibleXingCountFallsBackToTheEstimate) {
  vlmtest::TempDir dir;
  vlmtest::Make(vlmtest::InDir("sox -n -b 16 -r 44100 -c 2 D/in.wav synth 2 sine 440", dir.path() + "/"));
  vlmtest::Make(vlmtest::InDir("lame -S -V 2 D/in.wav D/whole.mp3", dir.path() + "/"));
  vlmtest::Bytes bytes = vlmtest::ReadFile(dir.File("whole.mp3"));
  const char tag[] = "Xing";
  const auto at = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
  ASSERT_NE(at, bytes.end());
  ASSERT_NE(at[7] & 1, 0);  // the frame count is there
  std::fill(at + 8, at + 12, 0xFF);
  vlmtest::WriteFile(dir.File("claim.mp3"), bytes);
  std::memcpy(&*at, "Xinh", 4);
  vlmtest::WriteFile(dir.File("unknown.mp3"), bytes);
  EXPECT_EQ(Read(dir.File("claim.mp3"), true).samples, Read(dir.File("unknown.mp3"), true).samples);
  EXPECT_LT(Read(dir.File("claim.mp3"), true).samples, 44100 * 3);
}

}  // namespace
