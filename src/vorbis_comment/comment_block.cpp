/*
 * Reads and builds comment packets, with the format deciding the magic and the framing byte.
 * ParseCommentPacket walks the bytes through a Cursor and gives up at the first read that fails.
 * It reports where the list ends, so that a caller can pass the bytes from there on to
 * RenderCommentPacket as the tail.
 */
#include "vorbis_comment/comment_block.h"

#include <cstring>

namespace vlm {
namespace {

// A read checks the bytes that remain before it advances, so at_ stays within the span and left()
// cannot wrap below zero. A failed Text may already have consumed its length.
class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t position() const { return at_; }
  size_t left() const { return bytes_.size() - at_; }
  bool Skip(std::string_view expected) {
    // A bare block has no magic; returning here also keeps a possibly null data pointer away from
    // memcmp.
    if (expected.empty()) return true;
    if (left() < expected.size() || std::memcmp(bytes_.data() + at_, expected.data(), expected.size()) != 0)
      return false;
    at_ += expected.size();
    return true;
  }
  bool Number(uint32_t& value) {
    if (left() < 4) return false;
    const uint8_t* p = bytes_.data() + at_;
    value = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    at_ += 4;
    return true;
  }
  bool Text(std::string& out) {
    uint32_t size;
    if (!Number(size) || size > left()) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + at_), size);
    at_ += size;
    return true;
  }
  bool Byte(uint8_t& value) {
    if (!left()) return false;
    value = bytes_[at_++];
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// Lowest byte first: 258 is stored as 2, 1, 0, 0.
void PutNumber(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}

}  // namespace

std::optional<ParsedCommentPacket> ParseCommentPacket(std::span<const uint8_t> packet,
                                                      const CommentPacketFormat& format) {
  Cursor c(packet);
  ParsedCommentPacket parsed;
  uint32_t count;
  if (!c.Skip(format.magic) || !c.Text(parsed.block.vendor) || !c.Number(count)) return std::nullopt;
  // Every entry takes at least its four length bytes.
  if (count > c.left() / 4) return std::nullopt;
  // The check above bounds this allocation: with 40 bytes left, a count over 10 has already been
  // turned down.
  parsed.block.entries.resize(count);
  for (std::string& entry : parsed.block.entries)
    if (!c.Text(entry)) return std::nullopt;
  if (format.framingBit) {
    uint8_t framing;
    if (!c.Byte(framing) || !(framing & 1)) return std::nullopt;
  }
  parsed.listEnd = c.position();
  return parsed;
}

std::optional<std::vector<uint8_t>> RenderCommentPacket(const CommentBlock& block, const CommentPacketFormat& format,
                                                        std::span<const uint8_t> tail) {
  // Lengths are checked before the casts below, which would silently cut them to 32 bits.
  if (block.vendor.size() > UINT32_MAX || block.entries.size() > UINT32_MAX) return std::nullopt;
  // The 8 covers the vendor length and the entry count. A bare block with vendor "ab" and the
  // entry "A=1" takes 8 + 2 + 4 + 3 = 17 bytes.
  size_t size = format.magic.size() + 8 + block.vendor.size() + (format.framingBit ? 1 : 0) + tail.size();
  for (const std::string& entry : block.entries) {
    if (entry.size() > UINT32_MAX) return std::nullopt;
    size += 4 + entry.size();
  }
  std::vector<uint8_t> out;
  out.reserve(size);
  out.insert(out.end(), format.magic.begin(), format.magic.end());
  PutNumber(out, (uint32_t)block.vendor.size());
  out.insert(out.end(), block.vendor.begin(), block.vendor.end());
  PutNumber(out, (uint32_t)block.entries.size());
  for (const std::string& entry : block.entries) {
    PutNumber(out, (uint32_t)entry.size());
    out.insert(out.end(), entry.begin(), entry.end());
  }
  if (format.framingBit) out.push_back(1);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

}  // namespace vlm
