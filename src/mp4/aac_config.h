// The AudioSpecificConfig of MPEG-4 audio (ISO 14496-3, 1.6.2.1): the object
// type, the rates and channels, and whether spectral band replication or
// parametric stereo is signalled, explicitly by the object type or behind
// the core's configuration by the sync extension.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace vlm {

struct AacConfig {
  uint8_t objectType = 0;   // of the core coder (2 = LC when SBR is signalled explicitly)
  uint32_t sampleRate = 0;  // the decoded rate: the extension's when SBR is present
  uint32_t channels = 0;    // 0 when the configuration leaves it to a program config element
  bool sbr = false;
  bool ps = false;
};

std::optional<AacConfig> ParseAacConfig(std::span<const uint8_t> bytes);

// "MPEG-4 AAC LC", "HE-AAC", "HE-AAC v2", ...
const char* AacProfileName(const AacConfig& config);

}  // namespace vlm
