#include "vlm/codepage.h"

namespace vlm {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // U+DC80..U+DCFF stand for the bytes 0x80..0xFF

bool IsEscapedByte(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t ValidSequence(std::string_view s, size_t i) {
  uint8_t b = (uint8_t)s[i];
  if (b < 0x80) return 1;
  size_t n = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  return Utf8ToWide(s.substr(i, n)) ? n : 0;
}

}  // namespace

std::string FileSystemName(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  size_t start = 0;
  for (size_t i = 0; i <= wide.size(); ++i) {
    if (i < wide.size() && !IsEscapedByte(wide[i])) continue;
    // A low surrogate after a high one is half of a real character.
    if (i < wide.size() && i > start && wide[i - 1] >= 0xD800 && wide[i - 1] <= 0xDBFF) continue;
    out += WideToUtf8(wide.substr(start, i - start));
    if (i < wide.size()) out.push_back((char)(wide[i] - kEscapeBase));
    start = i + 1;
  }
  return out;
}

std::u16string WideFileSystemName(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    size_t n = ValidSequence(bytes, i);
    if (n == 0) {
      out.push_back((char16_t)(kEscapeBase + (uint8_t)bytes[i]));
      ++i;
      continue;
    }
    out += *Utf8ToWide(bytes.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace vlm
