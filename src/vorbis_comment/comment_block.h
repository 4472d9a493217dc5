// The comment list that Vorbis, Opus and FLAC share: a vendor string and
// "KEY=value" entries, each preceded by its 32-bit little-endian length. In
// Ogg it fills a header packet behind a codec's magic ("\x03vorbis" ends it
// with a framing bit, "OpusTags" does not); FLAC stores it bare in a
// metadata block. Bytes after the list (padding, or Opus's extra data) are
// the codec's business and are handed back as they are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vlm {

// Comment entries "KEY=value" as the bytes that go into a comment header.
using CommentList = std::vector<std::string>;

struct CommentBlock {
  std::string vendor;
  CommentList entries;
};

struct CommentPacketFormat {
  std::string_view magic;  // the bytes before the vendor length
  bool framingBit;         // a byte with its lowest bit set follows the list
};

inline constexpr CommentPacketFormat kVorbisCommentPacket{std::string_view("\x03vorbis", 7), true};
inline constexpr CommentPacketFormat kOpusTagsPacket{std::string_view("OpusTags", 8), false};
inline constexpr CommentPacketFormat kBareCommentBlock{std::string_view(), false};

struct ParsedCommentPacket {
  CommentBlock block;
  size_t listEnd = 0;  // the offset after the list and the framing byte
};

// The block of a packet, or nothing when the magic differs, a length runs
// past the packet's end, or a required framing bit is clear. No allocation
// grows beyond the packet's own size.
std::optional<ParsedCommentPacket> ParseCommentPacket(std::span<const uint8_t> packet,
                                                      const CommentPacketFormat& format);

// The packet: magic, vendor, entries, the framing byte where the format has
// one, then the tail bytes (padding or extra data). Nothing when a length
// does not fit 32 bits.
std::optional<std::vector<uint8_t>> RenderCommentPacket(const CommentBlock& block, const CommentPacketFormat& format,
                                                        std::span<const uint8_t> tail = {});

}  // namespace vlm
