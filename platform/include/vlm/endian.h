// Field access in file formats: little- and big-endian loads and stores.
#pragma once
#include <cstdint>
#include <cstring>

namespace vlm {
// Going byte by byte means `p` needs no alignment and the host's byte order does not matter; two
// bytes must be readable.
inline uint16_t LoadLE16(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return (uint16_t)(b[0] | (b[1] << 8));
}
inline uint32_t LoadLE32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would not
  // fit when shifted by 24.
  return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}
inline uint64_t LoadLE64(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  // The high half is widened first, since shifting a 32-bit value by 32 is undefined.
  return (uint64_t)LoadLE32(b) | ((uint64_t)LoadLE32(b + 4) << 32);
}
inline uint16_t LoadBE16(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return (uint16_t)((b[0] << 8) | b[1]);
}
inline uint32_t LoadBE32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | (uint32_t)b[3];
}
inline void StoreLE16(void* p, uint16_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = (uint8_t)v;
  b[1] = (uint8_t)(v >> 8);
}
inline void StoreLE32(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  // The shifts run 0, 8, 16, 24, so 0x11223344 is stored as 44 33 22 11.
  for (int i = 0; i < 4; ++i) b[i] = (uint8_t)(v >> (8 * i));
}
inline void StoreLE64(void* p, uint64_t v) {
  StoreLE32(p, (uint32_t)v);
  StoreLE32(static_cast<uint8_t*>(p) + 4, (uint32_t)(v >> 32));
}
inline void StoreBE16(void* p, uint16_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = (uint8_t)(v >> 8);
  b[1] = (uint8_t)v;
}
inline void StoreBE32(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  // Here the shifts run 24 down to 0, so 0x11223344 is stored as 11 22 33 44.
  for (int i = 0; i < 4; ++i) b[i] = (uint8_t)(v >> (24 - 8 * i));
}
}  // namespace vlm
