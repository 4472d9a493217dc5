// The 12-byte stream header at the start of a Musepack (MPEG Plus) file, in
// its SV7 layout (marked "MP+") and the older unmarked SV4 to SV6 layout.
#pragma once
#include <cstdint>

namespace vlm {

constexpr int kMpcHeaderSize = 12;

struct MpcStreamHeader {
  uint32_t streamVersion = 0;
  uint32_t bitRateField = 0;  // non-zero only in constant-rate SV4-SV6 streams
  uint32_t frames = 0;
  bool midSide = false;
  int64_t fileLength = 0;
  int16_t profile = 0;        // 0 thumb ... 4 insane; 6 when the stream names none
};

// The header record of the first 12 bytes (fileLength is left to the caller).
MpcStreamHeader DecodeMpcStreamHeader(const uint8_t (&bytes)[kMpcHeaderSize]);

// True for the stream versions 4 to 7 this reader understands: no intensity
// stereo, no constant-rate SV4-SV6 stream, and a version byte of exactly 7 in
// the SV7 layout (later minor versions are refused).
bool IsSupportedMpcStreamHeader(const uint8_t (&bytes)[kMpcHeaderSize]);

}  // namespace vlm
