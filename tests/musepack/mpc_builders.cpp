/*
 * Builds Musepack test streams of three header layouts, plus the ID3v1 tag that may follow them.
 * The older two are fixed 12-byte headers packed into little-endian words. The newer one is a list
 * of keyed packets, made by small factory functions and strung together behind the "MPCK" mark.
 * The file helpers then write a header out to a chosen length and append to it.
 */
#include "musepack/mpc_builders.h"

#include <gtest/gtest.h>

#include <fstream>

namespace mpctest {

Bytes Header(const Sv7& h) {
  Bytes b;
  vlmtest::PutBytes(b, "MP+");
  b.push_back(h.versionByte);
  vlmtest::PutLE32(b, h.frames);
  uint32_t w2 = ((uint32_t)h.intensityStereo << 31) | ((uint32_t)h.midSide << 30) | (27u << 24) |
                ((h.profileField & 0xF) << 20);
  vlmtest::PutLE32(b, w2);
  return b;
}

// The masks hold the bit rate to 9 bits, the version to 10 and the block size to 6, so an
// oversized value is cut and cannot disturb its neighbours.
Bytes Header(const OldStream& h) {
  Bytes b;
  uint32_t w0 = ((h.bitRate & 0x1FF) << 23) | ((uint32_t)h.intensityStereo << 22) | (1u << 21) |
                ((h.version & 0x3FF) << 11) | (27u << 6) | (h.blockSize & 0x3F);
  vlmtest::PutLE32(b, w0);
  vlmtest::PutLE32(b, h.frameWord);
  vlmtest::PutLE32(b, 0);
  return b;
}

// Seven bits a byte, high group first, with the top bit set on all but the last: 300 becomes 0x82
// 0x2C. With groups 0 the shortest form is used; a larger count pads in front, so 5 in two groups
// is 0x80 0x05. Ten groups is the limit, as the shift then reaches 63.
Bytes Sv8Size(uint64_t value, int groups) {
  if (groups == 0)
    for (groups = 1; groups < 10 && (value >> (7 * groups)) != 0;) ++groups;
  Bytes b;
  for (int i = groups - 1; i >= 0; --i)
    b.push_back((uint8_t)(((value >> (7 * i)) & 0x7F) | (i ? 0x80 : 0)));
  return b;
}

// The size counts the key and the size bytes themselves.
static Bytes PacketBytes(const Packet& p) {
  Bytes size;
  for (int groups = 1;; ++groups) {
    int g = p.sizeBytes ? p.sizeBytes : groups;
    size = Sv8Size(2 + g + p.payload.size(), g);
    if (p.sizeBytes || size.size() == (size_t)groups) break;
  }
  Bytes b(p.key.begin(), p.key.end());
  b.insert(b.end(), size.begin(), size.end());
  b.insert(b.end(), p.payload.begin(), p.payload.end());
  return b;
}

Bytes Sv8File(const std::vector<Packet>& packets) {
  Bytes b;
  vlmtest::PutBytes(b, "MPCK");
  for (const Packet& p : packets) {
    Bytes one = PacketBytes(p);
    b.insert(b.end(), one.begin(), one.end());
  }
  return b;
}

// CRC-32 as zlib computes it, written out here so the test does not take it
// from the code under test.
static uint32_t Crc32(const Bytes& b) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t byte : b) {
    crc ^= byte;
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied only then, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// The checksum covers everything after itself, so the body is finished first and the checksum put
// before it, high byte first. Asking for a bad one flips its lowest bit and leaves the rest of the
// packet intact.
Packet StreamHeader(const Sv8Header& h) {
  Bytes body{h.version};
  for (uint64_t v : {h.samples, h.silence}) {
    Bytes s = Sv8Size(v);
    body.insert(body.end(), s.begin(), s.end());
  }
  body.push_back((uint8_t)((h.rateIndex << 5) | 26));
  // Channels are stored less one: two channels, mid-side on and a power of 6 give 0x1E. The power
  // must stay below 8 or it runs into the mid-side bit.
  body.push_back((uint8_t)(((h.channels - 1) << 4) | (h.midSide << 3) | h.framesPower));
  uint32_t crc = Crc32(body) ^ (h.badCrc ? 1u : 0u);
  Bytes payload{(uint8_t)(crc >> 24), (uint8_t)(crc >> 16), (uint8_t)(crc >> 8), (uint8_t)crc};
  payload.insert(payload.end(), body.begin(), body.end());
  return {"SH", payload};
}

Packet EncoderInfo(uint8_t profileEighths) { return {"EI", {(uint8_t)(profileEighths << 1), 1, 30, 1}}; }
Packet ReplayGain() { return {"RG", {1, 0x3C, 0x00, 0x12, 0x34, 0x3B, 0x00, 0x23, 0x45}}; }
Packet AudioPacket(size_t bytes) { return {"AP", Bytes(bytes, 0x5A)}; }
Packet SeekTableOffset(uint64_t offset) {
  Packet p{"SO", Sv8Size(offset)};
  p.payload.resize(4, 0);  // mpcenc pads it for the offset it fills in later
  return p;
}
Packet SeekTable() { return {"ST", {0x02, 0x12, 0xD8, 0x18, 0x20, 0x70}}; }
Packet StreamEnd() { return {"SE", {}}; }

// Text is cut at its field width and short text filled with the chosen pad byte, so the result is
// 128 bytes whatever the input.
Bytes TagBytes(const RawTag& t) {
  Bytes b;
  vlmtest::PutBytes(b, "TAG");
  auto field = [&](const std::string& s, size_t n) {
    for (size_t i = 0; i < n; ++i) b.push_back(i < s.size() ? (uint8_t)s[i] : (uint8_t)t.pad);
  };
  field(t.title, 30);
  field(t.artist, 30);
  field(t.album, 30);
  field(t.year, 4);
  field(t.comment, 30);
  b.push_back(t.genre);
  return b;
}

// Growing the file fills it with zeros, so a long stream needs no audio data in memory. A length
// below the header's size would cut the header.
void WriteStream(const std::string& path, const Bytes& header, uintmax_t length) {
  vlmtest::WriteFile(path, header);
  std::filesystem::resize_file(path, length);
}

void Append(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::app);
  f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
  ASSERT_TRUE(f.good());
}

}  // namespace mpctest
