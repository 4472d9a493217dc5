// Figures held to the signed 32-bit fields of the interface: computed in 64
// bits (or more) and held once, at the end, so that beyond their range they
// read as the largest value rather than wrapped.
#pragma once
#include <cstdint>

#include "vlm/types.h"

namespace vlm {

inline LONG SaturatedLong(uint64_t v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : (LONG)v; }
// Milliseconds of `frames` at `rate`, rounded to nearest; 0 without a rate.
inline LONG DurationMs(uint64_t frames, uint32_t rate) {
  if (rate == 0) return 0;
  return SaturatedLong((uint64_t)(((unsigned __int128)frames * 1000 + rate / 2) / rate));
}

}  // namespace vlm
