/*
 * Decodes one UTF-8 sequence strictly, returning 0 for stray continuation bytes, truncated
 * sequences and encodings that are not well formed.
 */
#include "utf8_scan.h"

namespace tool {

// i must be below s.size(); codePoint is left untouched when the result is 0.
size_t Utf8SequenceAt(std::string_view s, size_t i, uint32_t* codePoint) {
  uint8_t b = (uint8_t)s[i];
  size_t n;
  uint32_t cp;
  if (b < 0x80) {
    *codePoint = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    n = 2, cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, cp = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, cp = b & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    uint8_t c = (uint8_t)s[i + k];
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Indexed by length, this rejects overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte
  // sequence must reach.
  static const uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *codePoint = cp;
  return n;
}

}  // namespace tool
