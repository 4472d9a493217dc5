// Converters for block codecs that decode to 16-bit PCM: Microsoft ADPCM,
// IMA ADPCM and GSM 6.10. Each block decodes to a fixed number of sample
// frames, written in the format's extra data and otherwise implied by the
// block size.
#include <algorithm>

#include "converter.h"

namespace vlm {
namespace {

class BlockConverter : public AcmConverter {
 public:
  std::optional<WAVEFORMATEX> Suggest(const WaveFormatView& s) const override {
    if (BlockSize(s) == 0 || SamplesPerBlock(s) == 0) return std::nullopt;
    return Pcm16Like(s.header);
  }
  std::optional<uint64_t> DecodedFrames(const WaveFormatView& s, uint64_t bytes) const override {
    uint64_t block = BlockSize(s), perBlock = SamplesPerBlock(s);
    if (block == 0 || perBlock == 0) return std::nullopt;
    return bytes / block * perBlock + std::min(perBlock, PartialBlockFrames(s, bytes % block));
  }
  std::string Describe(const WaveFormatView& s) const override {
    return DescribeLayout(s.header.nSamplesPerSec, s.header.wBitsPerSample, s.header.nChannels);
  }

 protected:
  virtual uint64_t BlockSize(const WaveFormatView& s) const { return s.header.nBlockAlign; }
  // The extra data's first field when it is set, else what the block size implies.
  uint64_t SamplesPerBlock(const WaveFormatView& s) const {
    if (uint16_t stored = s.Extra16(0)) return stored;
    return ImpliedSamplesPerBlock(s);
  }
  virtual uint64_t ImpliedSamplesPerBlock(const WaveFormatView& s) const = 0;
  // Frames of a final block cut short to `bytes`.
  virtual uint64_t PartialBlockFrames(const WaveFormatView& s, uint64_t bytes) const = 0;
};

// Microsoft ADPCM: a 7-byte header per channel holding two samples, then
// two 4-bit samples per byte.
class MsAdpcmConverter : public BlockConverter {
 public:
  WORD formatTag() const override { return WAVE_FORMAT_ADPCM; }
  const char* name() const override { return "Microsoft ADPCM"; }
  // Samples per block, coefficient count and seven coefficient pairs.
  size_t maxFormatSize() const override { return kWaveFormatHeaderSize + 32; }

 protected:
  uint64_t ImpliedSamplesPerBlock(const WaveFormatView& s) const override {
    return PartialBlockFrames(s, s.header.nBlockAlign);
  }
  uint64_t PartialBlockFrames(const WaveFormatView& s, uint64_t bytes) const override {
    uint64_t ch = s.header.nChannels, head = 7 * ch;
    if (ch == 0 || bytes < head) return 0;
    return (bytes - head) * 2 / ch + 2;
  }
};

// IMA ADPCM: a 4-byte header per channel holding one sample, then per
// channel runs of 4 bytes holding eight 4-bit samples.
class ImaAdpcmConverter : public BlockConverter {
 public:
  WORD formatTag() const override { return WAVE_FORMAT_IMA_ADPCM; }
  const char* name() const override { return "IMA ADPCM"; }
  size_t maxFormatSize() const override { return kWaveFormatHeaderSize + 2; }

 protected:
  uint64_t ImpliedSamplesPerBlock(const WaveFormatView& s) const override {
    return PartialBlockFrames(s, s.header.nBlockAlign);
  }
  uint64_t PartialBlockFrames(const WaveFormatView& s, uint64_t bytes) const override {
    uint64_t ch = s.header.nChannels, head = 4 * ch;
    if (ch == 0 || bytes < head) return 0;
    return (bytes - head) / (4 * ch) * 8 + 1;
  }
};

// GSM 6.10 as WAVE stores it: two 160-sample frames packed into 65 bytes;
// a block cut short decodes to nothing.
class GsmConverter : public BlockConverter {
 public:
  WORD formatTag() const override { return WAVE_FORMAT_GSM610; }
  const char* name() const override { return "GSM 6.10"; }
  size_t maxFormatSize() const override { return kWaveFormatHeaderSize + 2; }

 protected:
  uint64_t BlockSize(const WaveFormatView& s) const override {
    return s.header.nBlockAlign ? s.header.nBlockAlign : 65;
  }
  uint64_t ImpliedSamplesPerBlock(const WaveFormatView&) const override { return 320; }
  uint64_t PartialBlockFrames(const WaveFormatView&, uint64_t) const override { return 0; }
};

}  // namespace

const AcmConverter& MsAdpcmCodec() {
  static const MsAdpcmConverter c;
  return c;
}
const AcmConverter& ImaAdpcmCodec() {
  static const ImaAdpcmConverter c;
  return c;
}
const AcmConverter& Gsm610Codec() {
  static const GsmConverter c;
  return c;
}

}  // namespace vlm
