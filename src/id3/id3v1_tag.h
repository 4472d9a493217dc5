// The 128-byte ID3v1 tag that ends many MPEG audio files, in its ID3v1.0
// and ID3v1.1 forms (ID3v1.1 keeps a track number in the comment's last two
// bytes).
#pragma once
#include <cstdint>

namespace vlm {

class CId3Tag {
 public:
  static constexpr int kBlockSize = 128;

  CId3Tag() = default;
  virtual ~CId3Tag();

  // Copies a fixed-width field of n bytes into dst (n + 1 bytes): trailing
  // blanks and zero bytes go, a zero byte inside ends the text.
  static void CopyTrimmed(char* dst, const char* src, int n);

  // 1 when the block is a tag and the fields were filled, 0 otherwise.
  int Parse(const uint8_t* block);
  // Always the ID3v1.1 form; year 0 leaves the year blank. Returns 1.
  int Build(uint8_t* block) const;

  char title[31] = {};
  char artist[31] = {};
  char album[31] = {};
  char comment[31] = {};
  int32_t year = 0;
  int32_t track = 0;
  uint8_t genre = 0;
};

}  // namespace vlm
