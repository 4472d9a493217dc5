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

Bytes Header(const OldStream& h) {
  Bytes b;
  uint32_t w0 = ((h.bitRate & 0x1FF) << 23) | ((uint32_t)h.intensityStereo << 22) | (1u << 21) |
                ((h.version & 0x3FF) << 11) | (27u << 6) | (h.blockSize & 0x3F);
  vlmtest::PutLE32(b, w0);
  vlmtest::PutLE32(b, h.frameWord);
  vlmtest::PutLE32(b, 0);
  return b;
}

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
