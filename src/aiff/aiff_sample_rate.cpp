/*
 * Decodes a ten-byte extended rate and derives from it a whole rate and a millisecond duration,
 * both capped at the largest LONG.
 */
#include "aiff/aiff_sample_rate.h"

#include <cmath>

#include "common/acm_format_description.h"
#include "vlm/endian.h"

namespace vlm::aiff {
namespace {
constexpr int kExponentBias = 16383;
constexpr int kMantissaBits = 63;  // behind the integer bit
constexpr uint16_t kExponentAllOnes = 0x7FFF;
}  // namespace

long double ReadExtendedRate(const uint8_t* bytes) {
  const uint16_t signAndExponent = LoadBE16(bytes);
  const uint64_t mantissa = ((uint64_t)LoadBE32(bytes + 2) << 32) | LoadBE32(bytes + 6);
  const int exponent = signAndExponent & kExponentAllOnes;
  if ((signAndExponent & 0x8000) || exponent == kExponentAllOnes || mantissa == 0) return 0;
  // The mantissa is loaded as an integer, hence the extra 63: for 44100 the exponent 16398 gives
  // 15 - 63 = -48, which undoes the mantissa's 44100 * 2^48.
  return std::ldexp((long double)mantissa, exponent - kExponentBias - kMantissaBits);
}

LONG WholeRate(long double rate) { return rate >= 0x7FFFFFFF ? 0x7FFFFFFF : (LONG)rate; }

LONG DurationMsAt(uint64_t frames, long double rate) {
  if (rate <= 0) return 0;
  // A whole rate is reckoned in integers, as the other formats reckon theirs.
  if (rate <= 0xFFFFFFFFu && rate == std::floor(rate)) return DurationMs(frames, (uint32_t)rate);
  const long double ms = std::floor((long double)frames * 1000 / rate + 0.5L);
  // Capped before the cast, since converting an out-of-range value is undefined.
  return ms >= 0x7FFFFFFF ? 0x7FFFFFFF : (LONG)ms;
}

}  // namespace vlm::aiff
