// The ten-byte tag header of ID3v2 (versions 2.2, 2.3 and 2.4) and the frame
// headers of each version: six bytes in 2.2, ten in 2.3 and 2.4.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vlm {

struct Id3v2TagHeader {
  static constexpr int kSize = 10;
  static constexpr int kFooterSize = 10;
  static constexpr uint8_t kFlagUnsynchronisation = 0x80;
  static constexpr uint8_t kFlagExtendedHeader = 0x40;  // 2.2: the whole tag is compressed
  static constexpr uint8_t kFlagFooter = 0x10;          // 2.4 only
  // Four 7-bit digits hold at most this many bytes after the header.
  static constexpr uint32_t kMaxBodySize = 0x0FFFFFFF;

  uint8_t bytes[kSize] = {};

  bool HasMagic() const { return bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3'; }
  int major() const { return bytes[3]; }
  uint8_t flags() const { return bytes[5]; }
  // A version this reader knows: 2, 3 or 4.
  bool IsKnownVersion() const { return major() >= 2 && major() <= 4; }
  bool HasFooter() const { return major() == 4 && (flags() & kFlagFooter); }
  // The header and the body. The size bytes are taken as they are, top bits
  // and all, as earlier versions of this component did: such a size claims
  // far more than a file holds and the tag is then not read.
  int64_t TagSize() const;
  // The whole tag: header, body and the 2.4 footer.
  int64_t TotalSize() const { return TagSize() + (HasFooter() ? kFooterSize : 0); }

  // "ID3", the major version, no flags, the body size in 7-bit digits.
  static Id3v2TagHeader ForBody(uint32_t bodySize, int major = 3);
};

// Where the ID3v2 tags at the start of a file end, 0 when it has none: every
// tag header one after the other whose tag fits in the file counts, whatever
// its version. `read` reads up to n bytes at an offset and gives the count.
using Id3v2ReadAt = std::function<size_t(int64_t offset, uint8_t* out, size_t n)>;
int64_t EndOfId3v2Tags(const Id3v2ReadAt& read, int64_t length);

// A 7-bit-per-byte ("synchsafe") number of four bytes, and back.
uint32_t LoadSynchsafe32(const uint8_t* p);
void StoreSynchsafe32(uint8_t* p, uint32_t value);
// True when no byte has its top bit set.
bool IsSynchsafe32(const uint8_t* p);

// Frame header fields of each version.
struct Id3v2FrameLayout {
  int headerSize;  // 6 or 10
  int idSize;      // 3 or 4
};
Id3v2FrameLayout FrameLayoutOf(int major);

// Frame IDs are capitals and digits; anything else is padding or junk.
bool IsValidFrameId(const uint8_t* id, int idSize);

// Frame flags of 2.3 and 2.4: where the format flags sit and what they mean.
struct Id3v2FrameFlags {
  bool compressed = false;
  bool encrypted = false;
  bool grouped = false;
  bool unsynchronised = false;  // 2.4 only
  bool dataLength = false;      // 2.4 only
  static Id3v2FrameFlags Of(int major, uint16_t flags);
  bool AnyFormatFlag() const { return compressed || encrypted || grouped || unsynchronised || dataLength; }
};

// The 2.4 frame flag that marks frame-level unsynchronisation.
constexpr uint16_t kId3v24FrameUnsynchronised = 0x0002;

// A frame header in the layout of a version: ID, body size (big-endian in
// 2.2 and 2.3, synchsafe in 2.4), and the flags (2.3 and 2.4).
std::string RenderFrameHeader(int major, std::string_view id, uint32_t bodySize, uint16_t flags);

}  // namespace vlm
