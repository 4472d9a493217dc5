// The 128-byte ID3v1 tag that ends many MPEG audio and Musepack files, in its
// ID3v1.0 and ID3v1.1 forms (ID3v1.1 keeps a track number in the comment's
// last two bytes).
#pragma once
#include <array>
#include <cstdint>

namespace vlm {

inline constexpr int kId3v1BlockSize = 128;
using Id3v1Block = std::array<uint8_t, kId3v1BlockSize>;

// How texts and the track meet the block's bytes.
enum class Id3v1Texts {
  // Trailing blanks go on reading and writing; the track byte counts from
  // -128 to 127, and the block is always written in the ID3v1.1 form.
  Trimmed,
  // As stored, as Musepack files have always been read and written: texts
  // keep their blanks, the track byte counts from 0 to 255 (a zero byte 28 of
  // the comment marks it), and the ID3v1.1 form is written only for a track.
  Verbatim,
};

class CId3Tag {
 public:
  static constexpr int kBlockSize = kId3v1BlockSize;

  explicit CId3Tag(Id3v1Texts texts = Id3v1Texts::Trimmed) : texts(texts) {}
  virtual ~CId3Tag();

  // Copies a fixed-width field of n bytes into dst (n + 1 bytes): trailing
  // blanks and zero bytes go, a zero byte inside ends the text.
  static void CopyTrimmed(char* dst, const char* src, int n);

  // 1 when the block is a tag and the fields were filled, 0 otherwise.
  int Parse(const uint8_t* block);
  // Year 0 leaves the year blank. Returns 1.
  int Build(uint8_t* block) const;

  Id3v1Texts texts;
  char title[31] = {};
  char artist[31] = {};
  char album[31] = {};
  char comment[31] = {};
  int32_t year = 0;
  int32_t track = 0;
  uint8_t genre = 255;  // 255: no genre
};

// Which fields of a tag the host changed.
struct Id3v1Changes {
  bool title = false, artist = false, album = false, year = false, comment = false, track = false, genre = false;
};

// The old block with the changed fields taken from `fresh` (a block built of
// the host's fields) and every other byte as it was, so that a field the host
// did not touch keeps its bytes exactly, even where the code page cannot
// carry them both ways.
Id3v1Block MergeId3v1(const Id3v1Block& old, const Id3v1Block& fresh, const Id3v1Changes& changed);

}  // namespace vlm
