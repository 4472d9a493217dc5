// Converters for formats that are already linear samples: PCM, IEEE float
// and the extensible format with one of the two as its sub-format. They
// decode to the same sample layout.
#include <array>
#include <cstring>

#include "converter.h"

namespace vlm {
namespace {

// The stored block size wins, and the computed one serves headers that leave it zero. Bits round
// up to whole bytes: 2 channels of 12 bits give 2 * 2 = 4 bytes a frame, so 4410 bytes hold 1102
// frames and the trailing half frame is dropped. With no block size and zero channels or bits
// there is no answer, which also keeps the division from hitting zero.
std::optional<uint64_t> LinearFrames(const WAVEFORMATEX& f, uint64_t bytes) {
  uint64_t frame = f.nBlockAlign ? f.nBlockAlign : (uint64_t)f.nChannels * ((f.wBitsPerSample + 7u) / 8u);
  if (frame == 0) return std::nullopt;
  return bytes / frame;
}

// The extra size goes to zero because the result is a bare header with no extra bytes behind it.
WAVEFORMATEX SameLayout(const WAVEFORMATEX& f, WORD tag) {
  WAVEFORMATEX t = f;
  t.wFormatTag = tag;
  t.cbSize = 0;
  return t;
}

class LinearConverter : public AcmConverter {
 public:
  LinearConverter(WORD tag, const char* name) : tag_(tag), name_(name) {}
  WORD formatTag() const override { return tag_; }
  const char* name() const override { return name_; }
  std::optional<WAVEFORMATEX> Suggest(const WaveFormatView& s) const override {
    return SameLayout(s.header, tag_);
  }
  std::optional<uint64_t> DecodedFrames(const WaveFormatView& s, uint64_t bytes) const override {
    return LinearFrames(s.header, bytes);
  }
  std::string Describe(const WaveFormatView& s) const override {
    return DescribeLayout(s.header.nSamplesPerSec, s.header.wBitsPerSample, s.header.nChannels);
  }

 private:
  WORD tag_;
  // Not owned; the factories below pass string literals, which outlive the converter.
  const char* name_;
};

// WAVEFORMATEXTENSIBLE: valid bits u16, channel mask u32, sub-format GUID
// whose first four bytes are the sub-format's own tag.
constexpr size_t kSubFormatOffset = 6;
// 2 + 4 + 16 bytes: valid bits, channel mask and GUID.
constexpr size_t kExtensibleExtra = 22;
constexpr std::array<uint8_t, 12> kSubFormatTail = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                    0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The sub-format's tag when it is PCM or IEEE float, else 0.
WORD LinearSubFormat(const WaveFormatView& s) {
  // This has to come first: the comparison below reads extra bytes 10 to 21, so fewer than 22
  // would run past the end.
  if (s.extra.size() < kExtensibleExtra) return 0;
  if (std::memcmp(s.extra.data() + kSubFormatOffset + 4, kSubFormatTail.data(), kSubFormatTail.size()) != 0)
    return 0;
  uint32_t sub = s.Extra32(kSubFormatOffset);
  // Compared at full 32 bits before narrowing, since 0x00010001 cut to a WORD would pass for PCM.
  return sub == WAVE_FORMAT_PCM || sub == WAVE_FORMAT_IEEE_FLOAT ? (WORD)sub : 0;
}

class ExtensibleConverter : public AcmConverter {
 public:
  WORD formatTag() const override { return WAVE_FORMAT_EXTENSIBLE; }
  const char* name() const override { return "Extensible"; }
  size_t maxFormatSize() const override { return kWaveFormatHeaderSize + kExtensibleExtra; }
  std::optional<WAVEFORMATEX> Suggest(const WaveFormatView& s) const override {
    WORD sub = LinearSubFormat(s);
    if (!sub) return std::nullopt;
    return SameLayout(s.header, sub);
  }
  std::optional<uint64_t> DecodedFrames(const WaveFormatView& s, uint64_t bytes) const override {
    if (!LinearSubFormat(s)) return std::nullopt;
    return LinearFrames(s.header, bytes);
  }
  std::string Describe(const WaveFormatView& s) const override {
    // An unknown sub-format still gets its layout described, though Suggest and DecodedFrames
    // refuse it.
    WORD sub = LinearSubFormat(s);
    std::string layout = DescribeLayout(s.header.nSamplesPerSec, s.header.wBitsPerSample, s.header.nChannels);
    if (sub == WAVE_FORMAT_PCM) return "PCM, " + layout;
    if (sub == WAVE_FORMAT_IEEE_FLOAT) return "IEEE Float, " + layout;
    return layout;
  }
};

}  // namespace

const AcmConverter& PcmConverter() {
  // Built on the first call and shared by all callers; the reference stays good until the program
  // exits.
  static const LinearConverter c(WAVE_FORMAT_PCM, "PCM");
  return c;
}
const AcmConverter& FloatConverter() {
  static const LinearConverter c(WAVE_FORMAT_IEEE_FLOAT, "IEEE Float");
  return c;
}
const AcmConverter& ExtensibleLinearConverter() {
  static const ExtensibleConverter c;
  return c;
}

}  // namespace vlm
