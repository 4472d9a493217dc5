// AudioSpecificConfigs made bit by bit: the profiles peers name, spectral
// band replication signalled by the object type or behind the core's
// configuration, and configurations cut short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mp4/aac_config.h"

namespace {

// Bits written most significant first, padded with zeros to a byte.
std::vector<uint8_t> Bits(const std::string& bits) {
  std::vector<uint8_t> out((bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') out[i / 8] |= (uint8_t)(0x80 >> (i % 8));
  return out;
}

TEST(AacConfig, ProfilesRatesAndChannels) {
  const struct {
    const char* name;
    std::string bits;
    bool parsed;
    std::string profile;
    uint32_t rate, channels;
  } cases[] = {
      // object type (5 bits), rate index (4), channel configuration (4), ...
      {"lc_44100_stereo", "00010" "0100" "0010" "000", true, "MPEG-4 AAC LC", 44100, 2},
      {"main_48000_mono", "00001" "0011" "0001" "000", true, "MPEG-4 AAC Main", 48000, 1},
      {"explicit_rate", "00010" "1111" "000000010101100010001000" "0010", true, "MPEG-4 AAC LC", 88200, 2},
      {"he_aac_explicit", "00101" "0110" "0010" "0011" "00010", true, "HE-AAC", 48000, 2},
      {"he_aac_v2_explicit", "11101" "0110" "0001" "0011" "00010", true, "HE-AAC v2", 48000, 2},
      // LC at 24 kHz, then GASpecificConfig (3 bits) and the sync extension
      // 0x2B7, object type 5, SBR present, extension rate 48 kHz.
      {"he_aac_backward_compatible", "00010" "0110" "0010" "000" "01010110111" "00101" "1" "0011", true, "HE-AAC",
       48000, 2},
      {"eld", "11111" "000111" "0011" "0001", true, "MPEG-4 AAC ELD", 48000, 1},
      {"cut_short", "00010" "01", false, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = Bits(c.bits);
    std::optional<vlm::AacConfig> config = vlm::ParseAacConfig(bytes);
    ASSERT_EQ(config.has_value(), c.parsed);
    if (!config) continue;
    EXPECT_EQ(vlm::AacProfileName(*config), c.profile);
    EXPECT_EQ(config->sampleRate, c.rate);
    EXPECT_EQ(config->channels, c.channels);
  }
}

}  // namespace
