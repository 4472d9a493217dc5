/*
 * Reads texts and little-endian numbers from a byte span without going past its end; a text cut
 * short keeps the bytes there are, while a number needs all of its bytes.
 */
#include "wave/fixed_fields.h"

#include <algorithm>

#include "vlm/endian.h"

namespace vlm::wave {

std::string FixedText(std::span<const uint8_t> data, size_t offset, size_t width) {
  if (offset >= data.size()) return {};
  std::span<const uint8_t> field = data.subspan(offset, std::min(width, data.size() - offset));
  auto end = std::find(field.begin(), field.end(), 0);
  return std::string(field.begin(), end);
}

std::string TrailingText(std::span<const uint8_t> data, size_t offset) {
  return offset >= data.size() ? std::string() : FixedText(data, offset, data.size() - offset);
}

uint16_t FieldLE16(std::span<const uint8_t> data, size_t offset) {
  // The offset is compared first because the unsigned subtraction would wrap for one past the end.
  return offset <= data.size() && data.size() - offset >= 2 ? LoadLE16(data.data() + offset) : 0;
}

uint32_t FieldLE32(std::span<const uint8_t> data, size_t offset) {
  return offset <= data.size() && data.size() - offset >= 4 ? LoadLE32(data.data() + offset) : 0;
}

}  // namespace vlm::wave
