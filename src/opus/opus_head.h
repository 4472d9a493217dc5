// The identification header of an Ogg Opus stream (RFC 7845, section 5.1).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace vlm {

struct OpusHead {
  static constexpr size_t kMinSize = 19;

  uint8_t version = 0;
  uint8_t channels = 0;
  uint16_t preSkip = 0;      // samples at 48 kHz to drop at the start
  uint32_t inputRate = 0;    // the rate of the encoder's input, for information only
  uint8_t mappingFamily = 0;
};

// False unless the packet is "OpusHead" of a version this reader knows (the
// upper four bits of the version are 0) with at least one channel.
bool ParseOpusHead(std::span<const uint8_t> packet, OpusHead& head);

}  // namespace vlm
