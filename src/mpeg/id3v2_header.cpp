/*
 * Packs and unpacks the ten raw header bytes: a tag header holds its size as base-128 digits, a
 * frame header as a plain big-endian number.
 */
#include "mpeg/id3v2_header.h"

#include <cstring>

#include "vlm/endian.h"

namespace vlm {

int64_t Id3v2TagHeader::TagSize() const {
  return (((int64_t)bytes[6] * 128 + bytes[7]) * 128 + bytes[8]) * 128 + bytes[9] + kSize;
}

Id3v2TagHeader Id3v2TagHeader::ForBody(uint32_t bodySize) {
  Id3v2TagHeader h;
  std::memcpy(h.bytes, "ID3\x03\x00\x00", 6);
  // 300 gives the digits 0, 0, 2, 44; bodySize must not exceed kMaxBodySize, as higher bits are
  // lost.
  h.bytes[6] = (uint8_t)((bodySize >> 21) & 0x7F);
  h.bytes[7] = (uint8_t)((bodySize >> 14) & 0x7F);
  h.bytes[8] = (uint8_t)((bodySize >> 7) & 0x7F);
  h.bytes[9] = (uint8_t)(bodySize & 0x7F);
  return h;
}

uint32_t Id3v2FrameHeader::bodySize() const { return LoadBE32(bytes + 4); }

bool Id3v2FrameHeader::HasValidId() const {
  for (int i = 0; i < 4; ++i) {
    uint8_t c = bytes[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

Id3v2FrameHeader Id3v2FrameHeader::For(std::string_view id, uint32_t bodySize) {
  Id3v2FrameHeader h;
  // Copies four bytes unchecked, so id needs at least four.
  std::memcpy(h.bytes, id.data(), 4);
  StoreBE32(h.bytes + 4, bodySize);
  return h;
}

}  // namespace vlm
