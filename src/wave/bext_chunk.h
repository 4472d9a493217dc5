// The Broadcast WAVE "bext" chunk, versions 0, 1 and 2: texts of fixed
// width, the 64-bit time reference (samples since midnight), the UMID
// (version 1 on), five loudness values in hundredths of LU or dB (version 2
// on) and the coding history, a text of any length behind the fixed part.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vlm::wave {

// Description 256, originator 32, its reference 32, date 10, time 8, time
// reference 8, version 2, UMID 64, loudness 10, reserved 180.
inline constexpr size_t kBextFixedSize = 602;
// Bytes of the coding history read at most; a longer one is cut there.
inline constexpr size_t kMaxCodingHistory = 1u << 20;
// A loudness value the writer did not know.
inline constexpr int16_t kLoudnessNotGiven = 0x7FFF;

struct BextChunk {
  // 8-bit texts as stored, each up to its first NUL.
  std::string description;
  std::string originator;
  std::string originatorReference;
  std::string originationDate;  // yyyy-mm-dd (any separator)
  std::string originationTime;  // hh:mm:ss
  uint64_t timeReference = 0;
  uint16_t version = 0;
  std::array<uint8_t, 64> umid{};
  int16_t loudnessValue = kLoudnessNotGiven;         // LUFS
  int16_t loudnessRange = kLoudnessNotGiven;         // LU
  int16_t maxTruePeakLevel = kLoudnessNotGiven;      // dBTP
  int16_t maxMomentaryLoudness = kLoudnessNotGiven;  // LUFS
  int16_t maxShortTermLoudness = kLoudnessNotGiven;  // LUFS
  std::string codingHistory;

  // Fields of later versions: bytes reserved (zero) in earlier ones.
  bool hasUmid() const { return version >= 1; }
  bool hasLoudness() const { return version >= 2; }
};

// The chunk's data, or as much of it as was read; nothing when it is too
// short to reach its version field. Fields a short chunk lacks read as
// empty (or, for loudness, as not given).
std::optional<BextChunk> ParseBext(std::span<const uint8_t> data);

// The UMID as 128 hexadecimal digits (upper case); empty before version 1
// and when it is all zero (none was given).
std::string UmidHex(const BextChunk& bext);
// A loudness value in LU or dB with two decimals ("-23.00"); empty when not given.
std::string LoudnessText(int16_t hundredths);
// The year of the origination date, read as every tag format's year is.
int32_t OriginationYear(const BextChunk& bext);

}  // namespace vlm::wave
