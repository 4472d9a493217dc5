// Musepack files made in code: SV7 and SV4-SV6 stream headers, ID3v1 tag
// blocks, and what the component reports for a file.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

// A stream version 8 file: "MPCK", the packets in order, each with its
// key, a size in 7-bit groups and the payload.
struct Packet {
  std::string key;
  Bytes payload;
  int sizeBytes = 0;  // groups for the size, 0 for as few as it needs
};
Bytes Sv8Size(uint64_t value, int groups = 0);
Bytes Sv8File(const std::vector<Packet>& packets);

// The payload of a stream header with a correct CRC unless told otherwise.
struct Sv8Header {
  uint8_t version = 8;
  uint64_t samples = 44100, silence = 0;
  uint8_t rateIndex = 0;  // 44100, 48000, 37800, 32000
  int channels = 2;
  bool midSide = true;
  int framesPower = 3;    // 4^3 frames per audio packet
  bool badCrc = false;
};
Packet StreamHeader(const Sv8Header& h);
// Encoder information: the profile in eighths, and version 1.30.1.
Packet EncoderInfo(uint8_t profileEighths);
Packet ReplayGain();
Packet AudioPacket(size_t bytes);
// A seek table offset packet pointing `offset` bytes past its own start.
Packet SeekTableOffset(uint64_t offset);
Packet SeekTable();
Packet StreamEnd();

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
