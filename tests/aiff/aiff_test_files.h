// AIFF files for the tests: built chunk by chunk from the layout, or made by
// sox and ffmpeg from a tone.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/peer_tools.h"
#include "support/test_support.h"

namespace aifftest {

using vlmtest::Bytes;

inline void PutBE16(Bytes& b, uint16_t v) {
  b.push_back((uint8_t)(v >> 8));
  b.push_back((uint8_t)v);
}
inline void PutBE32(Bytes& b, uint32_t v) {
  PutBE16(b, (uint16_t)(v >> 16));
  PutBE16(b, (uint16_t)v);
}

// A chunk: id, big-endian size, data and its pad byte.
inline Bytes Chunk(const std::string& id, const Bytes& data) {
  Bytes b;
  vlmtest::PutBytes(b, id);
  PutBE32(b, (uint32_t)data.size());
  b.insert(b.end(), data.begin(), data.end());
  if (data.size() & 1) b.push_back(0);
  return b;
}
inline Bytes TextData(const std::string& text) { return Bytes(text.begin(), text.end()); }

// An 80-bit extended number: exponent and the 64-bit mantissa.
inline Bytes Extended(uint16_t exponent, uint64_t mantissa) {
  Bytes b;
  PutBE16(b, exponent);
  PutBE32(b, (uint32_t)(mantissa >> 32));
  PutBE32(b, (uint32_t)mantissa);
  return b;
}
// A whole rate as an extended number.
inline Bytes WholeRate(uint32_t rate) {
  uint16_t exponent = 16383 + 63;
  uint64_t mantissa = rate;
  while (!(mantissa & (1ull << 63))) {
    mantissa <<= 1;
    --exponent;
  }
  return Extended(exponent, mantissa);
}

struct Comm {
  uint16_t channels = 1;
  uint32_t frames = 8000;
  uint16_t bits = 16;
  Bytes rate = WholeRate(8000);
  std::string compression;  // empty for AIFF's chunk
  std::string compressionName;
};
inline Bytes CommData(const Comm& c) {
  Bytes b;
  PutBE16(b, c.channels);
  PutBE32(b, c.frames);
  PutBE16(b, c.bits);
  b.insert(b.end(), c.rate.begin(), c.rate.end());
  if (!c.compression.empty()) {
    vlmtest::PutBytes(b, c.compression);
    b.push_back((uint8_t)c.compressionName.size());
    vlmtest::PutBytes(b, c.compressionName);
    if (!(c.compressionName.size() & 1)) b.push_back(0);
  }
  return b;
}
// SSND with its offset and block size, then `soundBytes` zero bytes.
inline Bytes SsndData(size_t soundBytes) {
  Bytes b;
  PutBE32(b, 0);
  PutBE32(b, 0);
  b.resize(b.size() + soundBytes, 0);
  return b;
}

struct MarkerSpec {
  uint16_t id;
  uint32_t position;
  std::string name;
};
inline Bytes MarkData(const std::vector<MarkerSpec>& markers) {
  Bytes b;
  PutBE16(b, (uint16_t)markers.size());
  for (const MarkerSpec& m : markers) {
    PutBE16(b, m.id);
    PutBE32(b, m.position);
    b.push_back((uint8_t)m.name.size());
    vlmtest::PutBytes(b, m.name);
    if (!(m.name.size() & 1)) b.push_back(0);
  }
  return b;
}

// A FORM chunk of the type around the chunks.
inline Bytes Form(const std::string& type, const std::vector<Bytes>& chunks) {
  Bytes data;
  vlmtest::PutBytes(data, type);
  for (const Bytes& c : chunks) data.insert(data.end(), c.begin(), c.end());
  return Chunk("FORM", data);
}

// A plain AIFF file of one second at 8000 Hz, mono, 16 bits, with more chunks.
inline Bytes SimpleAiff(const std::vector<Bytes>& more = {}) {
  std::vector<Bytes> chunks = {Chunk("COMM", CommData({}))};
  chunks.insert(chunks.end(), more.begin(), more.end());
  chunks.push_back(Chunk("SSND", SsndData(16000)));
  return Form("AIFF", chunks);
}

}  // namespace aifftest
