// The STREAMINFO block of a FLAC stream: the fields the component reports.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vlm {

struct FlacStreamInfo {
  static constexpr size_t kSize = 34;

  uint32_t sampleRate = 0;    // 20 bits; 0 is invalid
  uint32_t channels = 0;      // 1 to 8
  uint32_t bitsPerSample = 0; // 4 to 32
  uint64_t totalSamples = 0;  // 36 bits; 0 when the encoder did not know
};

// False for a body shorter than the 34 bytes the format fixes.
bool ParseStreamInfo(const uint8_t* data, size_t size, FlacStreamInfo& info);

}  // namespace vlm
