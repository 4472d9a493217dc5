/*
 * Checks how DescribeAcmFormat fills Samples and FormatString from a source header, a target
 * header and a byte count. Two of the tests get the target from acmFormatSuggest, the other two
 * read it from the source bytes, and some then alter one field to reach a special case. Where no
 * frame count can be derived, Samples must hold the byte count itself.
 */
#include "common/acm_format_description.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "support/wave_format_bytes.h"
#include "vlm/acm.h"

using namespace vlmtest;
using namespace vlm;

namespace {

WAVEFORMATEX SuggestedFor(const Bytes& source) {
  uint8_t target[64] = {};
  EXPECT_EQ(acmFormatSuggest(source, target), MMSYSERR_NOERROR);
  return ReadWaveFormatHeader(target);
}

}  // namespace

TEST(DescribeAcmFormat, ConvertsBytesToFramesAndWritesTheDescription) {
  struct Case {
    const char* what;
    Bytes source;
    uint32_t bytes;
    LONG frames;
    const char* description;
  };
  // The frame counts follow from the block size: 176400 / 4 = 44100 for PCM, and two IMA blocks of
  // 512 bytes with 505 samples each give 1010. 0xF0000000 does not fit a LONG but a quarter of it,
  // 0x3C000000, does, so the byte count must not pass through a LONG before the division.
  const Case cases[] = {
      {"PCM", FormatBytes(1, 2, 44100, 176400, 4, 16), 176400, 44100, "PCM 44,100 Hz, 16 Bit, Stereo"},
      {"IMA ADPCM", FormatBytes(0x11, 2, 22050, 22311, 512, 4, SamplesPerBlockExtra(505, 2)), 1024, 1010,
       "IMA ADPCM 22,050 Hz, 4 Bit, Stereo"},
      {"a byte count beyond 2^31", FormatBytes(1, 2, 44100, 176400, 4, 16), 0xF0000000u, 0x3C000000,
       "PCM 44,100 Hz, 16 Bit, Stereo"},
      {"extensible 24-bit", FormatBytes(0xFFFE, 1, 48000, 144000, 3, 24, ExtensibleExtra(24, 4, 1)), 144000,
       48000, "Extensible PCM, 48,000 Hz, 24 Bit, Mono"},
  };
  for (const Case& c : cases) {
    AudioState state;
    DescribeAcmFormat(c.source, SuggestedFor(c.source), c.bytes, state);
    EXPECT_EQ(state.Samples, c.frames) << c.what;
    EXPECT_STREQ(state.FormatString, c.description) << c.what;
  }
}

TEST(DescribeAcmFormat, PcmIsDescribedFromItsSixteenBytes) {
  // An AVI stream hands over the header as read, with whatever extra size it held.
  Bytes source = FormatBytes(1, 1, 8000, 16000, 2, 16, Bytes(6, 0xAB));
  // The header serves as its own target; 16000 bytes in frames of 2 bytes make 8000, and the six
  // 0xAB bytes must not affect the result.
  WAVEFORMATEX target = ReadWaveFormatHeader(source);
  AudioState state;
  DescribeAcmFormat(source, target, 16000, state);
  EXPECT_EQ(state.Samples, 8000);
  EXPECT_STREQ(state.FormatString, "PCM 8,000 Hz, 16 Bit, Mono");
}

TEST(DescribeAcmFormat, WithoutAConverterNothingChanges) {
  Bytes source = FormatBytes(1, 2, 44100, 176400, 4, 16);
  WAVEFORMATEX elsewhere = ReadWaveFormatHeader(source);
  // One channel against the source's two is the only difference. Samples then holds the plain
  // 1000, not the 250 frames that blocks of 4 bytes would give.
  elsewhere.nChannels = 1;
  AudioState state;
  state.SetFormatString("kept");
  DescribeAcmFormat(source, elsewhere, 1000, state);
  EXPECT_EQ(state.Samples, 1000);
  EXPECT_STREQ(state.FormatString, "kept");
}

TEST(DescribeAcmFormat, WithoutADecodedSizeSamplesKeepsTheByteCount) {
  struct Case {
    const char* what;
    Bytes source;
    WORD targetAlign;
    const char* description;
  };
  const Case cases[] = {
      {"target block alignment 0", FormatBytes(6, 1, 8000, 8000, 1, 8), 0, "A-Law 8,000 Hz, 8 Bit, Mono"},
      {"MPEG without a bit rate", FormatBytes(0x55, 2, 44100, 0, 1, 0, Bytes(12)), 4,
       "MPEG Layer 3 44,100 Hz, 0 kbit/s, Stereo"},
  };
  for (const Case& c : cases) {
    WAVEFORMATEX target = SuggestedFor(c.source);
    // Overrides the suggested alignment, since 0 cannot serve as a divisor. In the MPEG case the
    // source's byte rate is the zero. Both cases still expect a description.
    target.nBlockAlign = c.targetAlign;
    AudioState state;
    DescribeAcmFormat(c.source, target, 12345, state);
    EXPECT_EQ(state.Samples, 12345) << c.what;
    EXPECT_STREQ(state.FormatString, c.description) << c.what;
  }
}
