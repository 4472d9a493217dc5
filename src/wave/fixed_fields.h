// Reading the fixed-width fields of the broadcast chunks (bext, cart): texts
// that fill their field or end at its first NUL, and little-endian numbers
// at known offsets. A field the chunk is too short to hold reads as empty
// (text) or zero (number).
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace vlm::wave {

// The bytes of the field up to its first NUL, as stored (8-bit text).
std::string FixedText(std::span<const uint8_t> data, size_t offset, size_t width);
// The bytes from `offset` to the end, up to the first NUL.
std::string TrailingText(std::span<const uint8_t> data, size_t offset);

uint16_t FieldLE16(std::span<const uint8_t> data, size_t offset);
uint32_t FieldLE32(std::span<const uint8_t> data, size_t offset);

}  // namespace vlm::wave
