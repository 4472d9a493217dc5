/*
 * Ties INFO ids to their text fields through one table, which also decides which ids count as
 * known, and turns raw chunk bytes into text and numbers.
 */
#include "wave/info_fields.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "wave/wave_chunk_ids.h"

namespace vlm::wave {

std::span<const InfoTextField> InfoTextFields() {
  static const InfoTextField kFields[] = {
      {"IART", &AudioState::infoArtist},    {"ICMT", &AudioState::infoComments},
      {"ICOP", &AudioState::infoCopyright}, {"INAM", &AudioState::infoAlbum},
      {"IGNR", &AudioState::infoGenreS},    {"ISFT", &AudioState::infoEncodedBy},
      {"ICMS", &AudioState::infoComposer},  {"IURL", &AudioState::infoURL},
      {"IOAR", &AudioState::infoOriginalArtist},
  };
  return kFields;
}

bool IsKnownInfoId(FOURCC id) {
  if (id == kIcrd || id == kItrk) return true;
  // A row added to the table is known here at once.
  for (const InfoTextField& f : InfoTextFields())
    if (StringToFourCC(f.id) == id) return true;
  return false;
}

std::string TextOf(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::string();
  // The search is bounded by the chunk, so text without a zero byte is taken whole.
  const void* zero = std::memchr(bytes.data(), 0, bytes.size());
  size_t n = zero ? (size_t)(static_cast<const uint8_t*>(zero) - bytes.data()) : bytes.size();
  return std::string(reinterpret_cast<const char*>(bytes.data()), n);
}

LONG LeadingNumber(const std::string& text) {
  // strtoll itself stops at the 64-bit limits, so longer digit runs still reach the clamps below;
  // "7/12" gives 7 and text without digits 0.
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return (LONG)v;
}

}  // namespace vlm::wave
