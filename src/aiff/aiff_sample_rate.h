// The sample rate of the COMM chunk: an 80-bit IEEE 754 extended number,
// big-endian (sign and 15-bit exponent, then a 64-bit mantissa with its
// integer bit). A long double holds every such number exactly, so the rate
// is read without rounding; rates such as 22254.5454... stay what they are.
#pragma once
#include <cstdint>

#include "vlm/types.h"

namespace vlm::aiff {

inline constexpr size_t kExtendedBytes = 10;

// The rate; 0 for a negative, infinite or not-a-number value.
long double ReadExtendedRate(const uint8_t* bytes);

// The rate as Frequency reports it: its whole part, as peers show it.
LONG WholeRate(long double rate);
// The duration of `frames` at `rate` in milliseconds, rounded; 0 without a rate.
LONG DurationMsAt(uint64_t frames, long double rate);

}  // namespace vlm::aiff
