// Builds RIFF files in a few lines for tests: chunks with their pad bytes,
// LIST and RIFF chunks around them, and the common WAVE chunks.
#pragma once
#include <algorithm>
#include <initializer_list>
#include <string>

#include "support/test_support.h"

namespace vlmtest {

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// The text and its zero byte. Sized once: GCC 12 under the thread sanitizer
// takes a push_back onto a copy of an empty text for an overflow.
inline Bytes ZText(const std::string& s) {
  Bytes b(s.size() + 1, 0);
  std::copy(s.begin(), s.end(), b.begin());
  return b;
}
inline Bytes LE32(uint32_t v) {
  Bytes b;
  PutLE32(b, v);
  return b;
}
inline Bytes LE64(uint64_t v) { return Concat({LE32((uint32_t)v), LE32((uint32_t)(v >> 32))}); }

// A chunk with the given id and data, and a zero pad byte when the data is odd.
inline Bytes Chunk(const std::string& id, const Bytes& data) {
  Bytes b;
  PutBytes(b, id);
  PutLE32(b, (uint32_t)data.size());
  b.insert(b.end(), data.begin(), data.end());
  if (data.size() & 1) b.push_back(0);
  return b;
}
// A chunk whose header says `size` whatever data follows (no pad byte).
inline Bytes ChunkSaying(const std::string& id, uint32_t size, const Bytes& data) {
  return Concat({Text(id), LE32(size), data});
}
inline Bytes List(const std::string& type, std::initializer_list<Bytes> chunks) {
  return Chunk("LIST", Concat({Text(type), Concat(chunks)}));
}
inline Bytes Riff(const std::string& form, std::initializer_list<Bytes> chunks) {
  return Chunk("RIFF", Concat({Text(form), Concat(chunks)}));
}

// A "fmt " chunk of 16 bytes (PCM style) or 18 and more with extra bytes.
inline Bytes FmtChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avg, uint16_t align,
                      uint16_t bits, const Bytes* extra = nullptr) {
  Bytes b;
  PutLE16(b, tag);
  PutLE16(b, channels);
  PutLE32(b, rate);
  PutLE32(b, avg);
  PutLE16(b, align);
  PutLE16(b, bits);
  if (extra) {
    PutLE16(b, (uint16_t)extra->size());
    b.insert(b.end(), extra->begin(), extra->end());
  }
  return Chunk("fmt ", b);
}
inline Bytes PcmFmt(uint16_t channels, uint32_t rate, uint16_t bits) {
  uint16_t align = (uint16_t)(channels * ((bits + 7) / 8));
  return FmtChunk(1, channels, rate, rate * align, align, bits);
}
inline Bytes DataChunk(size_t bytes, uint8_t fill = 0x11) { return Chunk("data", Bytes(bytes, fill)); }

}  // namespace vlmtest
