#include "ogg/ogg_crc.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vlm {
namespace {

constexpr uint32_t kPolynomial = 0x04c11db7;

using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ kPolynomial : r << 1;
    t[0][i] = r;
  }
  // t[k][i]: the byte i followed by k zero bytes.
  for (int k = 1; k < 8; ++k)
    for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
  return t;
}

constexpr Tables kTables = MakeTables();

// t·x^32 modulo the polynomial for the 4-bit t: what a nibble shifted out
// of the top of a 32-bit product leaves in it.
constexpr std::array<uint32_t, 16> MakeNibbleReductions() {
  std::array<uint32_t, 16> r{};
  for (uint32_t t = 0; t < 16; ++t) {
    uint32_t v = t << 28;
    for (int b = 0; b < 4; ++b) v = (v & 0x80000000u) ? (v << 1) ^ kPolynomial : v << 1;
    r[t] = v;
  }
  return r;
}

constexpr std::array<uint32_t, 16> kNibbleReductions = MakeNibbleReductions();

// a·b modulo the polynomial, both as polynomials over GF(2) of degree < 32,
// four bits of b at a time.
constexpr uint32_t MultiplyModP(uint32_t a, uint32_t b) {
  std::array<uint32_t, 16> multiples{};  // a·t for every 4-bit t
  multiples[1] = a;
  for (uint32_t t = 2; t < 16; t += 2) {
    uint32_t half = multiples[t / 2];
    multiples[t] = (half & 0x80000000u) ? (half << 1) ^ kPolynomial : half << 1;
    multiples[t + 1] = multiples[t] ^ a;
  }
  uint32_t product = 0;
  for (int shift = 28; shift >= 0; shift -= 4)
    product = (product << 4) ^ kNibbleReductions[product >> 28] ^ multiples[(b >> shift) & 15];
  return product;
}

// x^(8·2^k) modulo the polynomial, for k = 0..63.
constexpr std::array<uint32_t, 64> MakeZeroPowers() {
  std::array<uint32_t, 64> p{};
  p[0] = 0x100;  // x^8
  for (int k = 1; k < 64; ++k) p[k] = MultiplyModP(p[k - 1], p[k - 1]);
  return p;
}

constexpr std::array<uint32_t, 64> kZeroPowers = MakeZeroPowers();

// x^(8·n·step) modulo the polynomial for n = 0..255, where x^(8·step) is given.
constexpr std::array<uint32_t, 256> MakeZeroRun(uint32_t stepPower) {
  std::array<uint32_t, 256> p{};
  p[0] = 1;
  for (size_t n = 1; n < 256; ++n) p[n] = MultiplyModP(p[n - 1], stepPower);
  return p;
}

// Every count below 65536 (any Ogg page) in two look-ups: its low byte and
// its high byte (in steps of 256 zero bytes, x^2048 = kZeroPowers[8]).
constexpr std::array<uint32_t, 256> kZeroRunLow = MakeZeroRun(0x100);
constexpr std::array<uint32_t, 256> kZeroRunHigh = MakeZeroRun(kZeroPowers[8]);

// The checksum state after count more zero bytes.
uint32_t AppendZeros(uint32_t crc, uint64_t count) {
  if (count < 65536)
    return MultiplyModP(MultiplyModP(crc, kZeroRunLow[count & 255]), kZeroRunHigh[count >> 8]);
  for (int k = 0; count; ++k, count >>= 1)
    if (count & 1) crc = MultiplyModP(crc, kZeroPowers[(size_t)k]);
  return crc;
}

// Eight bytes a step through the tables.
uint32_t CrcByTables(const uint8_t* p, size_t size, uint32_t crc) {
  while (size >= 8) {
    uint32_t high = crc ^ ((uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]);
    crc = kTables[7][high >> 24] ^ kTables[6][(high >> 16) & 0xff] ^ kTables[5][(high >> 8) & 0xff] ^
          kTables[4][high & 0xff] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
    p += 8;
    size -= 8;
  }
  while (size--) crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ *p++];
  return crc;
}

// x^n modulo the polynomial, the lowest bit the constant term.
constexpr uint64_t XPowerModP(int n) {
  uint64_t r = 1;
  for (int i = 0; i < n; ++i) {
    r <<= 1;
    if (r & (1ull << 32)) r ^= (1ull << 32) | kPolynomial;
  }
  return r;
}

#if defined(__x86_64__)
// Carry-less multiplication folds 16-byte blocks (the standard technique
// for generic CRC polynomials): a block read most significant byte first is
// a polynomial of degree < 128, and V·x^128 = H·x^192 + L·x^128 is congruent
// modulo the polynomial to H·(x^192 mod P) + L·(x^128 mod P), which has
// degree < 96. Four blocks are folded side by side (by x^512), joined at the
// end, and the last 128 bits and the tail go through the tables, since the
// checksum of those bytes is that of the whole message.
constexpr size_t kFoldedAtLeast = 64;

#define VLM_FOLDING __attribute__((target("pclmul,ssse3")))

// 16 bytes as a polynomial, the first byte the most significant.
VLM_FOLDING inline __m128i Reversed(__m128i v) {
  return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

// The high half of v times the high half of k, plus the low halves' product.
VLM_FOLDING inline __m128i Fold(__m128i v, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(v, k, 0x11), _mm_clmulepi64_si128(v, k, 0x00));
}

VLM_FOLDING uint32_t CrcByFolding(const uint8_t* p, size_t size, uint32_t crc) {
  auto load = [p](size_t at) { return _mm_loadu_si128((const __m128i*)(p + at)); };
  // The folding constants, made when this is compiled, not at each call.
  static constexpr uint64_t kX128 = XPowerModP(128), kX192 = XPowerModP(192);
  static constexpr uint64_t kX512 = XPowerModP(512), kX576 = XPowerModP(576);
  const __m128i by128 = _mm_set_epi64x((long long)kX192, (long long)kX128);
  const __m128i by512 = _mm_set_epi64x((long long)kX576, (long long)kX512);
  // The running checksum stands in front of the data: it is added to its
  // first four bytes.
  __m128i a0 = _mm_xor_si128(Reversed(load(0)), _mm_set_epi32((int)crc, 0, 0, 0));
  __m128i a1 = Reversed(load(16)), a2 = Reversed(load(32)), a3 = Reversed(load(48));
  size_t at = 64;
  for (; at + 64 <= size; at += 64) {
    a0 = _mm_xor_si128(Fold(a0, by512), Reversed(load(at)));
    a1 = _mm_xor_si128(Fold(a1, by512), Reversed(load(at + 16)));
    a2 = _mm_xor_si128(Fold(a2, by512), Reversed(load(at + 32)));
    a3 = _mm_xor_si128(Fold(a3, by512), Reversed(load(at + 48)));
  }
  __m128i v = _mm_xor_si128(Fold(a0, by128), a1);
  v = _mm_xor_si128(Fold(v, by128), a2);
  v = _mm_xor_si128(Fold(v, by128), a3);
  for (; at + 16 <= size; at += 16) v = _mm_xor_si128(Fold(v, by128), Reversed(load(at)));
  alignas(16) uint8_t last[16];
  _mm_store_si128((__m128i*)last, Reversed(v));
  return CrcByTables(p + at, size - at, CrcByTables(last, sizeof last, 0));
}

#undef VLM_FOLDING

bool CanFold() {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  return can;
}
#endif

}  // namespace

uint32_t OggCrc(const uint8_t* p, size_t size, uint32_t crc) {
#if defined(__x86_64__)
  if (size >= kFoldedAtLeast && CanFold()) return CrcByFolding(p, size, crc);
#endif
  return CrcByTables(p, size, crc);
}

uint32_t OggCrcAfterFieldChange(uint32_t oldCrc, size_t pageSize, size_t fieldOffset, uint32_t oldValue,
                                uint32_t newValue) {
  uint32_t change = oldValue ^ newValue;
  if (!change || fieldOffset + 4 > pageSize) return oldCrc;
  const uint8_t bytes[4] = {(uint8_t)change, (uint8_t)(change >> 8), (uint8_t)(change >> 16), (uint8_t)(change >> 24)};
  // The checksum of the change alone: zeros before it leave the state at 0.
  uint32_t delta = AppendZeros(OggCrc(bytes, 4), pageSize - fieldOffset - 4);
  return oldCrc ^ delta;
}

}  // namespace vlm
