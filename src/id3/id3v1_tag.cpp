#include "id3/id3v1_tag.h"

#include <cstdio>
#include <cstring>

#include "vlm/leading_decimal.h"

namespace vlm {

CId3Tag::~CId3Tag() = default;

void CId3Tag::CopyTrimmed(char* dst, const char* src, int n) {
  int end = n - 1;
  while (end >= 0 && (src[end] == ' ' || src[end] == 0)) dst[end--] = 0;
  bool ended = false;
  for (int i = 0; i <= end; ++i) {
    if (src[i] == 0) ended = true;
    dst[i] = ended ? 0 : src[i];
  }
  dst[n] = 0;
}

int CId3Tag::Parse(const uint8_t* block) {
  if (std::memcmp(block, "TAG", 3) != 0) return 0;
  const char* b = reinterpret_cast<const char*>(block);
  CopyTrimmed(title, b + 3, 30);
  CopyTrimmed(artist, b + 33, 30);
  CopyTrimmed(album, b + 63, 30);
  year = LeadingDecimal(std::string_view(b + 93, 4));
  if (block[125] == 0 && block[126] != 0) {
    track = (int8_t)block[126];
    CopyTrimmed(comment, b + 97, 28);
  } else {
    track = 0;
    CopyTrimmed(comment, b + 97, 30);
  }
  genre = block[127];
  return 1;
}

int CId3Tag::Build(uint8_t* block) const {
  std::memset(block, 0, kBlockSize);
  std::memcpy(block, "TAG", 3);
  char* b = reinterpret_cast<char*>(block);
  // Each copy also zeroes the byte after its field; the next field or the
  // fixed bytes below are written after it.
  CopyTrimmed(b + 3, title, 30);
  CopyTrimmed(b + 33, artist, 30);
  CopyTrimmed(b + 63, album, 30);
  // Year 0 is no year: the field stays blank rather than saying "0".
  if (year != 0) {
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%d", (int)year);
    std::memcpy(b + 93, digits, n < 4 ? (size_t)n : 4);
  }
  CopyTrimmed(b + 97, comment, 30);
  block[125] = 0;
  block[126] = (uint8_t)track;
  block[127] = genre;
  return 1;
}

}  // namespace vlm
