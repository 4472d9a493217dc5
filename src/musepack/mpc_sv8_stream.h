// Musepack stream version 8: "MPCK" and then packets, each a two-letter key,
// a size in 7-bit groups (most significant first, the top bit marking that
// another group follows; the size counts the key and itself) and the payload.
// Only the packets before the first audio packet are read, and where the
// audio ends is found from the seek table offset or the stream end packet, so
// a long stream costs no more reads than a short one.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "vlm/byte_source.h"

namespace vlm {

// The size groups of a packet: at most nine bytes. The count of bytes taken,
// or 0 when the bytes end or a tenth group would be needed.
int DecodeSv8Size(std::span<const uint8_t> bytes, uint64_t& value);

// CRC-32 of ISO 3309 (the one of zlib and PNG), which the stream header
// carries over its payload.
uint32_t Sv8Crc32(std::span<const uint8_t> bytes);

struct Sv8Stream {
  // Stream header "SH".
  bool headerCrcMatches = false;  // a mismatch is noted, the stream is still read
  uint8_t streamVersion = 0;
  uint64_t sampleCount = 0;       // per channel, beginning silence included
  uint64_t beginSilence = 0;
  uint32_t frequency = 0;         // Hz
  int channels = 0;
  bool midSide = false;
  uint32_t framesPerPacket = 0;
  // Replay gain "RG".
  bool hasReplayGain = false;
  uint8_t replayGainVersion = 0;
  int16_t titleGain = 0, albumGain = 0;
  uint16_t titlePeak = 0, albumPeak = 0;
  // Encoder information "EI": the profile in eighths (the SV7 profile
  // number times 8), the noise substitution flag and the encoder's version.
  bool hasEncoderInfo = false;
  uint32_t profileEighths = 0;
  bool pns = false;
  uint8_t encoderMajor = 0, encoderMinor = 0, encoderBuild = 0;
  // Where the audio packets lie: from the first "AP" to the seek table or
  // the stream end packet behind them (0 and 0 when no audio packet came
  // before the read stopped).
  uint64_t audioStart = 0;
  uint64_t audioEnd = 0;

  uint64_t AudioBytes() const { return audioEnd > audioStart ? audioEnd - audioStart : 0; }
};

// Reads the stream that fills data up to streamEnd (the trailing tags left
// out). Nothing when the data is not "MPCK" with a usable version 8 stream
// header before the audio; a damaged packet after that header ends the read
// with what was found.
std::optional<Sv8Stream> ReadSv8Stream(const ByteSource& data, uint64_t streamEnd);

}  // namespace vlm
