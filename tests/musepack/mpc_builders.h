// Musepack files made in code: SV7 and SV4-SV6 stream headers, ID3v1 tag
// blocks, and what the component reports for a file.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "support/reported_fields.h"
#include "support/test_support.h"

namespace mpctest {

using vlmtest::Bytes;

struct Sv7 {
  uint32_t frames = 10000;
  uint32_t profileField = 10;  // 4 bits; 8 and above name a profile
  uint8_t versionByte = 7;
  bool intensityStereo = false;
  bool midSide = true;
};
Bytes Header(const Sv7& h);

struct OldStream {
  uint32_t version = 6;    // 10 bits
  uint32_t frameWord = 1000;
  uint32_t bitRate = 0;    // 9 bits; 0 for variable rate
  uint32_t blockSize = 1;  // 6 bits
  bool intensityStereo = false;
};
Bytes Header(const OldStream& h);

// The raw 128 bytes of a tag with the fields as given (at most their widths),
// the rest of each field filled with `pad`.
struct RawTag {
  std::string title = {}, artist = {}, album = {}, year = {}, comment = {};
  uint8_t genre = 12;
  char pad = 0;
};
Bytes TagBytes(const RawTag& t);

// A file of the given length that begins with the header (a sparse tail).
void WriteStream(const std::string& path, const Bytes& header, uintmax_t length);
void Append(const std::string& path, const Bytes& bytes);

using vlmtest::Reported;
using vlmtest::ReadThroughObject;

}  // namespace mpctest
