/*
 * Reads the bit-packed AAC configuration of an MP4 track and names the profile it describes.
 * ParseAacConfig hands one BitReader through the helpers, and each read moves it on, so the order
 * of the calls is the layout of the format. SBR and PS are found either as the leading object type
 * or in an extension behind the core configuration. For example, the bytes 0x12 0x10 give object
 * type 2, 44100 Hz and 2 channels.
 */
#include "mp4/aac_config.h"

namespace vlm {
namespace {

constexpr uint32_t kSampleRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                       22050, 16000, 12000, 11025, 8000,  7350};
constexpr uint8_t kSbr = 5;
constexpr uint8_t kPs = 29;
constexpr uint32_t kSbrSync = 0x2B7;
constexpr uint32_t kPsSync = 0x548;

class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Takes the highest bit first. Reading past the end returns 0 and clears ok_ for good, so
  // callers can read several fields and check once.
  uint32_t Bits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (at_ >= bytes_.size() * 8) {
        ok_ = false;
        return 0;
      }
      v = v << 1 | ((bytes_[at_ / 8] >> (7 - at_ % 8)) & 1);
      ++at_;
    }
    return v;
  }
  size_t left() const { return bytes_.size() * 8 - at_; }
  bool ok() const { return ok_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

uint8_t ObjectType(BitReader& in) {
  uint8_t type = (uint8_t)in.Bits(5);
  // 31 is an escape: six more bits are added to 32, so 31 followed by 7 gives type 39.
  return type == 31 ? (uint8_t)(32 + in.Bits(6)) : type;
}

uint32_t SampleRate(BitReader& in) {
  uint32_t index = in.Bits(4);
  // Index 15 is followed by the rate itself in 24 bits; 13 and 14 give 0, an unknown rate.
  if (index == 15) return in.Bits(24);
  return index < 13 ? kSampleRates[index] : 0;
}

bool IsGeneralAudio(uint8_t type) { return (type >= 1 && type <= 7) || type == 17 || (type >= 19 && type <= 23); }

// The sync extension behind a general audio configuration with its channels
// given (a program config element would have to be parsed to reach it).
void ReadSyncExtension(BitReader& in, AacConfig& config) {
  in.Bits(1);                     // frame length flag
  if (in.Bits(1)) in.Bits(14);    // depends on core coder: its delay
  uint32_t extension = in.Bits(1);
  if (config.objectType == 6 || config.objectType == 20) in.Bits(3);  // layer number
  if (extension) return;          // the error resilience fields are not read
  // The sync word and a 5-bit object type take 16 bits. Without them the core configuration stands
  // as read, and the parse still succeeds.
  if (!in.ok() || in.left() < 16 || in.Bits(11) != kSbrSync) return;
  if (ObjectType(in) != kSbr || !in.Bits(1) || !in.ok()) return;
  config.sbr = true;
  // The extension's rate replaces the core's, as 48000 over 24000; an unknown one leaves the
  // core's.
  if (uint32_t rate = SampleRate(in)) config.sampleRate = rate;
  if (in.ok() && in.left() >= 12 && in.Bits(11) == kPsSync && in.Bits(1) && in.ok()) config.ps = true;
}

}  // namespace

std::optional<AacConfig> ParseAacConfig(std::span<const uint8_t> bytes) {
  BitReader in(bytes);
  AacConfig config;
  config.objectType = ObjectType(in);
  config.sampleRate = SampleRate(in);
  uint32_t channelConfig = in.Bits(4);
  if (!in.ok()) return std::nullopt;
  // Value 7 means eight channels; 0 and those above 7 leave the count at 0.
  config.channels = channelConfig == 7 ? 8 : channelConfig <= 6 ? channelConfig : 0;
  if (config.objectType == kSbr || config.objectType == kPs) {
    config.sbr = true;
    config.ps = config.objectType == kPs;
    if (uint32_t rate = SampleRate(in)) config.sampleRate = rate;
    // The core's object type follows the second rate and replaces the 5 or 29 that announced the
    // extension.
    config.objectType = ObjectType(in);
    if (!in.ok()) return std::nullopt;
  } else if (IsGeneralAudio(config.objectType) && channelConfig != 0) {
    ReadSyncExtension(in, config);
  }
  // PS rebuilds stereo from a mono core.
  if (config.ps && config.channels == 1) config.channels = 2;
  return config;
}

const char* AacProfileName(const AacConfig& config) {
  // PS is tested first because sbr is set along with it.
  if (config.ps) return "HE-AAC v2";
  if (config.sbr) return "HE-AAC";
  switch (config.objectType) {
    case 1: return "MPEG-4 AAC Main";
    case 2: return "MPEG-4 AAC LC";
    case 3: return "MPEG-4 AAC SSR";
    case 4: return "MPEG-4 AAC LTP";
    case 23: return "MPEG-4 AAC LD";
    case 39: return "MPEG-4 AAC ELD";
    default: return "MPEG-4 AAC";
  }
}

}  // namespace vlm
