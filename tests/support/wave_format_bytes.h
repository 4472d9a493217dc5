// WAVEFORMATEX bytes for tests: the 18-byte header and its extra bytes.
#pragma once
#include <cstring>

#include "support/test_support.h"
#include "vlm/waveformat.h"

namespace vlmtest {

inline Bytes FormatBytes(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avg, uint16_t align,
                         uint16_t bits, const Bytes& extra = {}) {
  Bytes b;
  PutLE16(b, tag);
  PutLE16(b, channels);
  PutLE32(b, rate);
  PutLE32(b, avg);
  PutLE16(b, align);
  PutLE16(b, bits);
  PutLE16(b, (uint16_t)extra.size());
  b.insert(b.end(), extra.begin(), extra.end());
  return b;
}

// The extra bytes that start with a u16 samples per block, padded to `size`.
inline Bytes SamplesPerBlockExtra(uint16_t samplesPerBlock, size_t size) {
  Bytes b;
  PutLE16(b, samplesPerBlock);
  b.resize(size, 0);
  return b;
}

// WAVEFORMATEXTENSIBLE's extra bytes with a sub-format of the usual GUID family.
inline Bytes ExtensibleExtra(uint16_t validBits, uint32_t channelMask, uint32_t subFormat) {
  static const uint8_t kTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  Bytes b;
  PutLE16(b, validBits);
  PutLE32(b, channelMask);
  PutLE32(b, subFormat);
  b.insert(b.end(), kTail, kTail + 12);
  return b;
}

}  // namespace vlmtest
