// Big-endian fields read in order from a box body held in memory. A read past
// the end gives zeros and marks the reader, so a parser checks once at the end
// whether every field it took was there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vlm {

class BodyReader {
 public:
  explicit BodyReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint8_t U8() { return (uint8_t)Take(1); }
  uint16_t U16() { return (uint16_t)Take(2); }
  uint32_t U24() { return (uint32_t)Take(3); }
  uint32_t U32() { return (uint32_t)Take(4); }
  uint64_t U64() { return Take(8); }
  void Skip(size_t n) {
    if (n > left()) {
      ok_ = false;
      at_ = bytes_.size();
    } else {
      at_ += n;
    }
  }
  // The next n bytes as text (fewer, and the reader marked, at the end).
  std::string_view Text(size_t n) {
    size_t have = n > left() ? left() : n;
    std::string_view text((const char*)bytes_.data() + at_, have);
    Skip(n);
    return text;
  }
  // The next n bytes (all that is left when fewer, the reader marked).
  std::span<const uint8_t> Bytes(size_t n) {
    size_t have = n > left() ? left() : n;
    std::span<const uint8_t> part = bytes_.subspan(at_, have);
    Skip(n);
    return part;
  }

  size_t left() const { return bytes_.size() - at_; }
  size_t position() const { return at_; }
  bool ok() const { return ok_; }

 private:
  uint64_t Take(size_t n) {
    if (n > left()) {
      ok_ = false;
      at_ = bytes_.size();
      return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = v << 8 | bytes_[at_ + i];
    at_ += n;
    return v;
  }

  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace vlm
