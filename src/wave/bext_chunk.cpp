/*
 * Turns the bytes of a bext chunk into a BextChunk and formats some of its fields as text.
 * ParseBext reads each field at its fixed offset, and the version decides whether the UMID and
 * loudness bytes are read at all. UmidHex and LoudnessText give an empty string for a value that
 * was not given.
 */
#include "wave/bext_chunk.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "vlm/year_text.h"
#include "wave/fixed_fields.h"

namespace vlm::wave {
namespace {

constexpr size_t kDescription = 0, kOriginator = 256, kOriginatorReference = 288, kDate = 320, kTime = 330,
                 kTimeReference = 338, kVersion = 346, kUmid = 348, kLoudness = 412;

// Checks the length itself because FieldLE16 gives 0 for missing bytes, and 0 is a real loudness,
// "0.00".
int16_t Loudness(std::span<const uint8_t> data, size_t offset) {
  return offset + 2 <= data.size() ? (int16_t)FieldLE16(data, offset) : kLoudnessNotGiven;
}

}  // namespace

std::optional<BextChunk> ParseBext(std::span<const uint8_t> data) {
  if (data.size() < kVersion + 2) return std::nullopt;
  BextChunk b;
  b.description = FixedText(data, kDescription, 256);
  b.originator = FixedText(data, kOriginator, 32);
  b.originatorReference = FixedText(data, kOriginatorReference, 32);
  b.originationDate = FixedText(data, kDate, 10);
  b.originationTime = FixedText(data, kTime, 8);
  // The high word is widened before the shift, since a 32-bit value can't be shifted by 32.
  b.timeReference = FieldLE32(data, kTimeReference) | (uint64_t)FieldLE32(data, kTimeReference + 4) << 32;
  b.version = FieldLE16(data, kVersion);
  // A chunk cut inside the UMID fills the front of the array and leaves the rest zero.
  if (b.hasUmid() && data.size() > kUmid)
    std::copy_n(data.begin() + kUmid, std::min(b.umid.size(), data.size() - kUmid), b.umid.begin());
  if (b.hasLoudness()) {
    b.loudnessValue = Loudness(data, kLoudness);
    b.loudnessRange = Loudness(data, kLoudness + 2);
    b.maxTruePeakLevel = Loudness(data, kLoudness + 4);
    b.maxMomentaryLoudness = Loudness(data, kLoudness + 6);
    b.maxShortTermLoudness = Loudness(data, kLoudness + 8);
  }
  b.codingHistory = TrailingText(data.first(std::min(data.size(), kBextFixedSize + kMaxCodingHistory)),
                                 kBextFixedSize);
  return b;
}

std::string UmidHex(const BextChunk& bext) {
  if (!bext.hasUmid() || std::all_of(bext.umid.begin(), bext.umid.end(), [](uint8_t v) { return v == 0; }))
    return {};
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (uint8_t v : bext.umid) {
    hex += kDigits[v >> 4];
    hex += kDigits[v & 15];
  }
  return hex;
}

std::string LoudnessText(int16_t hundredths) {
  if (hundredths == kLoudnessNotGiven) return {};
  int v = hundredths;
  char text[16];
  // The sign is written apart because the division loses it for small values: -50 gives 0 and 50,
  // hence "-0.50".
  std::snprintf(text, sizeof text, "%s%d.%02d", v < 0 ? "-" : "", std::abs(v) / 100, std::abs(v) % 100);
  return text;
}

int32_t OriginationYear(const BextChunk& bext) { return YearOfText(bext.originationDate); }

}  // namespace vlm::wave
