// MPEG audio layers 1/2 and 3 in WAVE: frames of varying size, so the
// decoded length follows from the stored bit rate.
#include <cmath>

#include "converter.h"

namespace vlm {
namespace {

class MpegConverter : public AcmConverter {
 public:
  MpegConverter(WORD tag, const char* name, size_t extra) : tag_(tag), name_(name), extra_(extra) {}
  WORD formatTag() const override { return tag_; }
  const char* name() const override { return name_; }
  size_t maxFormatSize() const override { return kWaveFormatHeaderSize + extra_; }
  std::optional<WAVEFORMATEX> Suggest(const WaveFormatView& s) const override { return Pcm16Like(s.header); }
  std::optional<uint64_t> DecodedFrames(const WaveFormatView& s, uint64_t bytes) const override {
    if (s.header.nAvgBytesPerSec == 0) return std::nullopt;
    unsigned __int128 frames = (unsigned __int128)bytes * s.header.nSamplesPerSec / s.header.nAvgBytesPerSec;
    if (frames > UINT64_MAX) return std::nullopt;
    return (uint64_t)frames;
  }
  std::string Describe(const WaveFormatView& s) const override {
    long kbits = std::lround(s.header.nAvgBytesPerSec * 8.0 / 1000.0);
    return DescribeRate(s.header.nSamplesPerSec) + ", " + std::to_string(kbits) + " kbit/s, " +
           DescribeChannels(s.header.nChannels);
  }

 private:
  WORD tag_;
  const char* name_;
  size_t extra_;
};

}  // namespace

const AcmConverter& MpegLayer12Codec() {
  // MPEG1WAVEFORMAT: layer, bit rate, mode, mode extension, emphasis, flags, time stamp.
  static const MpegConverter c(WAVE_FORMAT_MPEG, "MPEG Layer 1/2", 22);
  return c;
}
const AcmConverter& MpegLayer3Codec() {
  // MPEGLAYER3WAVEFORMAT: id, flags, block size, frames per block, codec delay.
  static const MpegConverter c(WAVE_FORMAT_MPEGLAYER3, "MPEG Layer 3", 12);
  return c;
}

}  // namespace vlm
