#include "ogg/ogg_crc.h"

#include <array>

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

}  // namespace

uint32_t OggCrc(const uint8_t* p, size_t size, uint32_t crc) {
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
