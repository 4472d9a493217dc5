// The step from a frame's header to the next one, by the header bits that
// decide it (padding, frequency, bit rate, layer and version: bits 9 to 20),
// made at compile time from the same rules as every other frame length, so
// that a walk divides nothing per frame and initialises nothing at run time.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "mpeg/frame_header.h"

namespace vlm {

struct FrameStep {
  uint16_t length;   // nominal length plus padding; 0 or 1 for reserved bits
  uint8_t rateSlot;  // the bit rate in units of frame_tables::kRateGrain
  // The indexed bits are valid and the step is one a walk takes on without
  // looking for the next header: the header is valid when, besides these,
  // its sync bits are set and its emphasis is not the reserved 10.
  bool inRun;
};

constexpr size_t kFrameStepCount = 1 << 12;

constexpr size_t FrameStepIndex(uint32_t word) { return (word >> 9) & (kFrameStepCount - 1); }

constexpr std::array<FrameStep, kFrameStepCount> MakeFrameSteps(int longestRunStep) {
  std::array<FrameStep, kFrameStepCount> steps{};
  for (uint32_t i = 0; i < kFrameStepCount; ++i) {
    const uint32_t word = 0xFFE00000u | (i << 9);  // sync set, emphasis 00
    const int rate = header_word::Bitrate(word);
    const int length =
        NominalFrameLength(rate, header_word::Frequency(word), header_word::Version(word)) + header_word::Padding(word);
    steps[i] = {(uint16_t)length, (uint8_t)(rate / frame_tables::kRateGrain),
                header_word::IsValid(word) && length <= longestRunStep};
  }
  return steps;
}

}  // namespace vlm
