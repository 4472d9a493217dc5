// A-law and mu-law (ITU-T G.711): one byte per sample, decoding to 16-bit PCM.
#include "converter.h"

namespace vlm {
namespace {

// One class serves both laws, since here they differ only in tag and name; the samples themselves
// are not decoded.
class G711Converter : public AcmConverter {
 public:
  // Keeps the pointer, not a copy, so name must outlive the converter, as string literals do.
  G711Converter(WORD tag, const char* name) : tag_(tag), name_(name) {}
  WORD formatTag() const override { return tag_; }
  const char* name() const override { return name_; }
  std::optional<WAVEFORMATEX> Suggest(const WaveFormatView& s) const override { return Pcm16Like(s.header); }
  std::optional<uint64_t> DecodedFrames(const WaveFormatView& s, uint64_t bytes) const override {
    // Guards the division below, which drops a trailing part of a frame: 5 stereo bytes give 2
    // frames.
    if (s.header.nChannels == 0) return std::nullopt;
    return bytes / s.header.nChannels;
  }
  std::string Describe(const WaveFormatView& s) const override {
    return DescribeLayout(s.header.nSamplesPerSec, s.header.wBitsPerSample, s.header.nChannels);
  }

 private:
  WORD tag_;
  const char* name_;
};

}  // namespace

const AcmConverter& ALawConverter() {
  // Lives until the program ends, so the registry can keep its address.
  static const G711Converter c(WAVE_FORMAT_ALAW, "A-Law");
  return c;
}
const AcmConverter& MuLawConverter() {
  static const G711Converter c(WAVE_FORMAT_MULAW, "mu-Law");
  return c;
}

}  // namespace vlm
