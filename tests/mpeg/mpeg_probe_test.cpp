// The MPEG type probe: a run of real frames answers its layer; a file that
// names another container, or whose header-like bytes are not followed by a
// frame where the standard's frame length says, answers 0.
#include <gtest/gtest.h>

#include "mpeg/mpeg_format.h"
#include "mpeg/mpeg_streams.h"

using namespace mpegtest;

namespace {

// MPEG-2 layer II, 64 kbit/s, 22050 Hz, mono: 144 * 64000 / 22050 = 417
// bytes by ISO 13818-3, not the 208 of a nominal length halved below MPEG-1.
Bytes Mpeg2LayerTwo(int frames) {
  Bytes b;
  for (int i = 0; i < frames; ++i) {
    Bytes f(417, 0);
    f[0] = 0xFF, f[1] = 0xF5, f[2] = 0x80, f[3] = 0xC0;
    b.insert(b.end(), f.begin(), f.end());
  }
  return b;
}

// Bytes without structure, the same every run.
Bytes Noise(size_t n) {
  Bytes b(n);
  uint32_t x = 12345;
  for (uint8_t& v : b) {
    x = x * 1103515245u + 12345u;
    v = (uint8_t)(x >> 16);
  }
  return b;
}

// Noise sown with a frame header every 3000 bytes, none of them followed by
// a second frame.
Bytes NoiseWithLoneHeaders() {
  Bytes b = Noise(600000);
  for (size_t at = 0; at + 4 < b.size(); at += 3000) {
    b[at] = 0xFF, b[at + 1] = 0xFB, b[at + 2] = 0x90, b[at + 3] = 0x64;
    b[at + 417] = 0;
  }
  return b;
}

Bytes Magic(const std::string& m, const Bytes& rest) { return Join({Bytes(m.begin(), m.end()), rest}); }

TEST(MpegProbe, AnswersTheLayerOfRealFramesOnly) {
  const Bytes frames = Frames(kMpeg1L3_128, 40);
  struct Case {
    const char* name;
    Bytes bytes;
    int answer;
  } cases[] = {
      {"MPEG-1 layer III", frames, 3},
      {"MPEG-1 layer II", Frames(kMpeg1L2_160, 40), 2},
      {"MPEG-2 layer II", Mpeg2LayerTwo(40), 2},
      {"MPEG-2 layer III", Frames(kMpeg2L3_80, 40), 3},
      {"MPEG 2.5 layer III", Frames(kMpeg25L3_80, 40), 3},
      {"behind an ID3v2 tag", Join({EmptyId3v2(3000), frames}), 3},
      {"noise", Noise(600000), 0},
      {"noise with lone headers", NoiseWithLoneHeaders(), 0},
      {"RIFF", Magic("RIFF\x10\0\0\0WAVE", frames), 0},
      {"RIFX", Magic("RIFX", frames), 0},
      {"RF64", Magic("RF64", frames), 0},
      {"FLAC", Magic("fLaC", frames), 0},
      {"FLAC behind an ID3v2 tag", Join({EmptyId3v2(500), Magic("fLaC", frames)}), 0},
      {"FLAC behind two ID3v2 tags", Join({EmptyId3v2(100), EmptyId3v2(200), Magic("fLaC", frames)}), 0},
      {"Ogg", Magic("OggS", frames), 0},
      {"MP4", Magic(std::string("\0\0\0\x20", 4) + "ftypM4A ", frames), 0},
      {"AIFF", Magic("FORM", frames), 0},
      {"Monkey's Audio", Magic("MAC ", frames), 0},
      {"WavPack", Magic("wvpk", frames), 0},
      {"Musepack SV8", Magic("MPCK", frames), 0},
      {"Musepack SV7", Magic("MP+", frames), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlmtest::TempDir dir;
    const std::string path = dir.File("p.mp3");
    vlmtest::WriteFile(path, c.bytes);
    EXPECT_EQ(vlm::ProbeMPEGFile(vlmtest::FileOnDisk(path)), c.answer);
  }
}

}  // namespace
