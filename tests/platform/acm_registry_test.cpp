/*
 * Checks how stored wave formats are matched to converters and described, without decoding any
 * sound. A format's bytes go to acmFormatSuggest, the suggested target opens an AcmStream, and the
 * stream then computes decoded sizes and hands out the converter that the name and text calls
 * need. That order holds throughout, so the tests stop at a failed suggestion or opening before
 * they use the stream. The remaining tests cover formats that are refused, targets that do not
 * match, and the limits of the arguments.
 */
#include <gtest/gtest.h>

#include <optional>

#include "support/test_support.h"
#include "support/wave_format_bytes.h"
#include "vlm/acm.h"

using namespace vlmtest;
using namespace vlm;

namespace {

// One stored format with all that is expected of it: the suggested target, the frames that
// storedBytes decode to, and the two texts. Frames count one sample for each channel, so the
// expected byte size is frames times the target's block alignment.
struct ConverterCase {
  const char* what;
  Bytes format;
  WORD targetTag, targetBits;
  uint64_t storedBytes, frames;
  const char* name;
  const char* text;
};

// Incomplete units are dropped: 1001 bytes of stereo mu-law are 500 frames, and 680 bytes of GSM
// are ten blocks of 65, so 10 * 320 = 3200. MS ADPCM gives 2 frames for a lone 7-byte mono header,
// and a missing block length follows from the block size: (512 - 7) * 2 + 2 = 1012. MPEG goes by
// the byte rate: 12000 bytes at 24000 a second are half a second, 24000 frames at 48 kHz.
const ConverterCase kCases[] = {
    {"PCM", FormatBytes(1, 2, 44100, 176400, 4, 16), 1, 16, 176400, 44100, "PCM", "44,100 Hz, 16 Bit, Stereo"},
    {"float", FormatBytes(3, 2, 44100, 352800, 8, 32), 3, 32, 800, 100, "IEEE Float", "44,100 Hz, 32 Bit, Stereo"},
    {"A-law", FormatBytes(6, 1, 8000, 8000, 1, 8), 1, 16, 8000, 8000, "A-Law", "8,000 Hz, 8 Bit, Mono"},
    {"mu-law", FormatBytes(7, 2, 8000, 16000, 2, 8), 1, 16, 1001, 500, "mu-Law", "8,000 Hz, 8 Bit, Stereo"},
    // Three whole blocks of 505 and a final 100 bytes: one header sample and 11 runs of 8.
    {"IMA ADPCM", FormatBytes(0x11, 2, 22050, 22311, 512, 4, SamplesPerBlockExtra(505, 2)), 1, 16,
     3 * 512 + 100, 3 * 505 + 89, "IMA ADPCM", "22,050 Hz, 4 Bit, Stereo"},
    {"MS ADPCM", FormatBytes(2, 1, 22050, 11155, 512, 4, SamplesPerBlockExtra(1012, 32)), 1, 16, 2 * 512 + 7,
     2 * 1012 + 2, "Microsoft ADPCM", "22,050 Hz, 4 Bit, Mono"},
    {"MS ADPCM without a stored block length", FormatBytes(2, 1, 22050, 11155, 512, 4, Bytes(32)), 1, 16,
     512, 1012, "Microsoft ADPCM", "22,050 Hz, 4 Bit, Mono"},
    {"GSM 6.10", FormatBytes(0x31, 1, 8000, 1625, 65, 0, SamplesPerBlockExtra(320, 2)), 1, 16, 650 + 30, 3200,
     "GSM 6.10", "8,000 Hz, Mono"},
    {"MPEG layer 3", FormatBytes(0x55, 2, 44100, 16000, 1, 0, Bytes(12)), 1, 16, 16000, 44100, "MPEG Layer 3",
     "44,100 Hz, 128 kbit/s, Stereo"},
    {"MPEG layer 2", FormatBytes(0x50, 1, 48000, 24000, 576, 0, Bytes(22)), 1, 16, 12000, 24000,
     "MPEG Layer 1/2", "48,000 Hz, 192 kbit/s, Mono"},
    {"extensible PCM", FormatBytes(0xFFFE, 1, 48000, 144000, 3, 24, ExtensibleExtra(24, 4, 1)), 1, 24, 300, 100,
     "Extensible", "PCM, 48,000 Hz, 24 Bit, Mono"},
    {"extensible float", FormatBytes(0xFFFE, 6, 48000, 1152000, 24, 32, ExtensibleExtra(32, 0x3F, 3)), 3, 32,
     2400, 100, "Extensible", "IEEE Float, 48,000 Hz, 32 Bit, 6 Channels"},
};

// Asks for the decoded layout of a source format and returns its header. After a failure the
// returned header has no meaning, so callers look at *result first.
WAVEFORMATEX Suggested(const Bytes& source, MMRESULT* result) {
  uint8_t target[64];
  // The filler makes bytes that the call leaves alone visible, as a zeroed buffer would hide them.
  // 64 bytes is more than the largest format acmMetrics reports, 50.
  std::memset(target, 0xEE, sizeof target);
  *result = acmFormatSuggest(source, target);
  // Runs only after a success, since a refused format promises nothing about the target.
  for (size_t i = kWaveFormatHeaderSize; *result == MMSYSERR_NOERROR && i < sizeof target; ++i)
    EXPECT_EQ(target[i], 0) << "the rest of the target is cleared";
  return ReadWaveFormatHeader(target);
}

}  // namespace

TEST(AcmConverters, SuggestDecodeAndDescribeEachInstalledFormat) {
  for (const ConverterCase& c : kCases) {
    SCOPED_TRACE(c.what);
    WAVEFORMATEX source = ReadWaveFormatHeader(c.format);
    MMRESULT r;
    WAVEFORMATEX target = Suggested(c.format, &r);
    ASSERT_EQ(r, MMSYSERR_NOERROR);
    EXPECT_EQ(target.wFormatTag, c.targetTag);
    EXPECT_EQ(target.wBitsPerSample, c.targetBits);
    // Conversion changes the coding but neither the channel count nor the rate, and the target is
    // a plain header with no extra bytes.
    EXPECT_EQ(target.nChannels, source.nChannels);
    EXPECT_EQ(target.nSamplesPerSec, source.nSamplesPerSec);
    EXPECT_EQ(target.cbSize, 0);

    std::optional<AcmStream> stream;
    ASSERT_EQ(AcmStream::Open(c.format, target, &stream), MMSYSERR_NOERROR);
    uint64_t decoded = 0;
    ASSERT_EQ(stream->Size(c.storedBytes, &decoded), MMSYSERR_NOERROR);
    // For the IMA case this is 1604 frames of 4 bytes. Its last 100 bytes lose 8 to the two
    // channel headers, and the other 92 hold 11 whole runs of 8 bytes, so 1 + 11 * 8 = 89 frames.
    EXPECT_EQ(decoded, c.frames * target.nBlockAlign);

    std::string name, text;
    ASSERT_EQ(acmFormatTagName(stream->converter(), source.wFormatTag, &name), MMSYSERR_NOERROR);
    ASSERT_EQ(acmFormatText(stream->converter(), c.format, &text), MMSYSERR_NOERROR);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(text, c.text);
  }
}

// Each format is refused at the suggestion already, and with the same code whether the tag is
// unknown, the fields are unusable or the header is cut off. The stereo MS ADPCM case needs 7
// header bytes for each channel, 14 in all, but its blocks have only 10.
TEST(AcmConverters, FormatsNoConverterDecodes) {
  struct Case {
    const char* what;
    Bytes format;
  };
  const Case cases[] = {
      {"a tag without converter", FormatBytes(0x0092, 2, 48000, 24000, 1, 0)},
      {"extensible of another sub-format", FormatBytes(0xFFFE, 2, 48000, 1, 4, 16, ExtensibleExtra(16, 3, 0x92))},
      {"extensible without its extra bytes", FormatBytes(0xFFFE, 2, 48000, 1, 4, 16)},
      {"IMA ADPCM without block alignment", FormatBytes(0x11, 1, 22050, 1, 0, 4, SamplesPerBlockExtra(0, 2))},
      {"MS ADPCM blocks shorter than their header", FormatBytes(2, 2, 22050, 1, 10, 4, Bytes(32))},
      {"MPEG without channels", FormatBytes(0x55, 0, 44100, 16000, 1, 0, Bytes(12))},
      {"only part of a header", Bytes{0x11, 0x00, 0x02}},
  };
  for (const Case& c : cases) {
    MMRESULT r;
    Suggested(c.format, &r);
    EXPECT_EQ(r, ACMERR_NOTPOSSIBLE) << c.what;
  }
}

TEST(AcmStreams, OpenOnlyForTheLayoutTheConverterDecodesTo) {
  Bytes pcm = FormatBytes(1, 2, 44100, 176400, 4, 16);
  WAVEFORMATEX target = ReadWaveFormatHeader(pcm);
  std::optional<AcmStream> stream;
  // Half the source's rate: the PCM converter does not resample, so the stream can't be opened and
  // the optional stays empty.
  target.nSamplesPerSec = 22050;
  EXPECT_EQ(AcmStream::Open(pcm, target, &stream), ACMERR_NOTPOSSIBLE);
  EXPECT_FALSE(stream.has_value());
  target = ReadWaveFormatHeader(pcm);
  target.cbSize = 22;  // what a reader may hand over with the header: not part of the match
  EXPECT_EQ(AcmStream::Open(pcm, target, &stream), MMSYSERR_NOERROR);
}

// Suggesting and opening succeed for these formats; only the size can't be told, as it would need
// a division by, or a multiplication with, a field that is zero.
TEST(AcmStreams, SizeFailsWhenTheFormatDoesNotTell) {
  struct Case {
    const char* what;
    Bytes format;
    WORD targetAlign;
  };
  const Case cases[] = {
      {"MPEG without a bit rate", FormatBytes(0x55, 2, 44100, 0, 1, 0, Bytes(12)), 4},
      {"PCM without block alignment or bits", FormatBytes(1, 2, 44100, 0, 0, 0), 4},
      {"a target without block alignment", FormatBytes(1, 2, 44100, 176400, 4, 16), 0},
  };
  for (const Case& c : cases) {
    MMRESULT r;
    WAVEFORMATEX target = Suggested(c.format, &r);
    ASSERT_EQ(r, MMSYSERR_NOERROR) << c.what;
    // Set after the suggestion and before opening. The third case shows that Open accepts a target
    // with block alignment 0, so that Size has to catch it.
    target.nBlockAlign = c.targetAlign;
    std::optional<AcmStream> stream;
    ASSERT_EQ(AcmStream::Open(c.format, target, &stream), MMSYSERR_NOERROR) << c.what;
    uint64_t decoded = 99;
    EXPECT_EQ(stream->Size(1000, &decoded), ACMERR_NOTPOSSIBLE) << c.what;
  }
}

TEST(AcmRegistry, MetricsAndArguments) {
  DWORD largest = 0;
  ASSERT_EQ(acmMetrics(ACM_METRIC_MAX_SIZE_FORMAT, &largest), MMSYSERR_NOERROR);
  // 18 bytes of header and 32 extra: two 16-bit fields and seven coefficient pairs of 4 bytes
  // each.
  EXPECT_EQ(largest, 50u) << "Microsoft ADPCM with its coefficient table";
  EXPECT_NE(acmMetrics(51, &largest), MMSYSERR_NOERROR);
  // One byte short of the 18-byte header. The source itself is a valid A-law format, so only the
  // target's size can be the reason for the refusal.
  uint8_t small[17];
  EXPECT_EQ(acmFormatSuggest(FormatBytes(6, 1, 8000, 8000, 1, 8), small), MMSYSERR_INVALPARAM);
}

// The stream was opened for tag 6, so its converter must refuse to name or describe tag 7, though
// another converter knows that tag.
TEST(AcmRegistry, NamesComeOnlyFromTheConverterOfTheTag) {
  Bytes alaw = FormatBytes(6, 1, 8000, 8000, 1, 8);
  MMRESULT r;
  WAVEFORMATEX target = Suggested(alaw, &r);
  std::optional<AcmStream> stream;
  ASSERT_EQ(AcmStream::Open(alaw, target, &stream), MMSYSERR_NOERROR);
  std::string s;
  EXPECT_EQ(acmFormatTagName(stream->converter(), 7, &s), MMSYSERR_NOTSUPPORTED);
  EXPECT_EQ(acmFormatText(stream->converter(), FormatBytes(7, 1, 8000, 8000, 1, 8), &s), MMSYSERR_NOTSUPPORTED);
}

// Thousands are grouped, and counts above two are written as a number of channels. The byte rate
// of 0 doesn't matter here, since the PCM text does not show it.
TEST(AcmWording, LargeRatesAndChannelCounts) {
  Bytes f = FormatBytes(1, 8, 192000, 0, 24, 24);
  MMRESULT r;
  WAVEFORMATEX target = Suggested(f, &r);
  std::optional<AcmStream> stream;
  ASSERT_EQ(AcmStream::Open(f, target, &stream), MMSYSERR_NOERROR);
  std::string text;
  ASSERT_EQ(acmFormatText(stream->converter(), f, &text), MMSYSERR_NOERROR);
  EXPECT_EQ(text, "192,000 Hz, 24 Bit, 8 Channels");
}
