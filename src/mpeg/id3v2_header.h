// The ten-byte tag header and the ten-byte frame header of the ID3v2.3
// standard.
#pragma once
#include <cstdint>
#include <string_view>

namespace vlm {

struct Id3v2TagHeader {
  static constexpr int kSize = 10;
  static constexpr uint8_t kFlagUnsynchronisation = 0x80;
  static constexpr uint8_t kFlagExtendedHeader = 0x40;
  // Four 7-bit digits hold at most this many bytes after the header.
  static constexpr uint32_t kMaxBodySize = 0x0FFFFFFF;

  uint8_t bytes[kSize] = {};

  bool HasMagic() const { return bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3'; }
  int major() const { return bytes[3]; }
  uint8_t flags() const { return bytes[5]; }
  // The whole tag, header included. The size bytes are taken as they are,
  // top bits and all, as earlier versions of this component did.
  int64_t TagSize() const;

  // "ID3", version 3.0, no flags, the body size in 7-bit digits.
  static Id3v2TagHeader ForBody(uint32_t bodySize);
};

struct Id3v2FrameHeader {
  static constexpr int kSize = 10;

  uint8_t bytes[kSize] = {};

  std::string_view id() const { return std::string_view(reinterpret_cast<const char*>(bytes), 4); }
  uint32_t bodySize() const;
  // Frame IDs are four capitals or digits; anything else is padding or junk.
  bool HasValidId() const;

  static Id3v2FrameHeader For(std::string_view id, uint32_t bodySize);
};

}  // namespace vlm
