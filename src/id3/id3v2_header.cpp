/*
 * Converts between the raw bytes of ID3v2 tag and frame headers and their sizes and flags, and
 * finds where the tags at the start of a file end. The frame parser and RenderFrameHeader share
 * FrameLayoutOf, so both place a version's fields alike. No state is kept between calls.
 */
#include "id3/id3v2_header.h"

#include <cstring>

#include "vlm/endian.h"

namespace vlm {

int64_t Id3v2TagHeader::TagSize() const {
  // Size bytes 00 00 02 01 give 2 * 128 + 1 + 10 = 267.
  return (((int64_t)bytes[6] * 128 + bytes[7]) * 128 + bytes[8]) * 128 + bytes[9] + kSize;
}

Id3v2TagHeader Id3v2TagHeader::ForBody(uint32_t bodySize, int major) {
  Id3v2TagHeader h;
  std::memcpy(h.bytes, "ID3\x03\x00\x00", 6);
  h.bytes[3] = (uint8_t)major;
  StoreSynchsafe32(h.bytes + 6, bodySize);
  return h;
}

int64_t EndOfId3v2Tags(const Id3v2ReadAt& read, int64_t length) {
  int64_t end = 0;
  Id3v2TagHeader h;
  // h is meaningful only after a full ten-byte read, so that test comes before the magic and the
  // size. TotalSize is at least 10, so each round moves end forward and the loop finishes.
  while (end + Id3v2TagHeader::kSize <= length && read(end, h.bytes, Id3v2TagHeader::kSize) == Id3v2TagHeader::kSize &&
         h.HasMagic() && h.TotalSize() <= length - end)
    end += h.TotalSize();
  return end;
}

uint32_t LoadSynchsafe32(const uint8_t* p) {
  return ((uint32_t)(p[0] & 0x7F) << 21) | ((uint32_t)(p[1] & 0x7F) << 14) | ((uint32_t)(p[2] & 0x7F) << 7) |
         (uint32_t)(p[3] & 0x7F);
}

// Bits above the low 28 are dropped, so value must not exceed kMaxBodySize; 257 becomes 00 00 02
// 01.
void StoreSynchsafe32(uint8_t* p, uint32_t value) {
  p[0] = (uint8_t)((value >> 21) & 0x7F);
  p[1] = (uint8_t)((value >> 14) & 0x7F);
  p[2] = (uint8_t)((value >> 7) & 0x7F);
  p[3] = (uint8_t)(value & 0x7F);
}

bool IsSynchsafe32(const uint8_t* p) { return ((p[0] | p[1] | p[2] | p[3]) & 0x80) == 0; }

Id3v2FrameLayout FrameLayoutOf(int major) { return major == 2 ? Id3v2FrameLayout{6, 3} : Id3v2FrameLayout{10, 4}; }

bool IsValidFrameId(const uint8_t* id, int idSize) {
  for (int i = 0; i < idSize; ++i) {
    uint8_t c = id[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// The same bit differs by version: 0x0040 means encrypted in 2.3 but grouped in 2.4. Other
// versions get no flags.
Id3v2FrameFlags Id3v2FrameFlags::Of(int major, uint16_t flags) {
  Id3v2FrameFlags f;
  if (major == 3) {
    f.compressed = flags & 0x0080;
    f.encrypted = flags & 0x0040;
    f.grouped = flags & 0x0020;
  } else if (major == 4) {
    f.grouped = flags & 0x0040;
    f.compressed = flags & 0x0008;
    f.encrypted = flags & 0x0004;
    f.unsynchronised = flags & kId3v24FrameUnsynchronised;
    f.dataLength = flags & 0x0001;
  }
  return f;
}

std::string RenderFrameHeader(int major, std::string_view id, uint32_t bodySize, uint16_t flags) {
  Id3v2FrameLayout layout = FrameLayoutOf(major);
  std::string out(id.substr(0, (size_t)layout.idSize));
  out.resize((size_t)layout.headerSize, '\0');
  uint8_t* p = reinterpret_cast<uint8_t*>(out.data()) + layout.idSize;
  // 2.2 has three size bytes and no flags: flags is ignored, and bodySize must stay below 2^24.
  if (major == 2) {
    p[0] = (uint8_t)(bodySize >> 16);
    p[1] = (uint8_t)(bodySize >> 8);
    p[2] = (uint8_t)bodySize;
    return out;
  }
  if (major == 4) StoreSynchsafe32(p, bodySize);
  else StoreBE32(p, bodySize);
  p[4] = (uint8_t)(flags >> 8);
  p[5] = (uint8_t)flags;
  return out;
}

}  // namespace vlm
