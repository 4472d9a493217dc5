// The ID3v1 tag in the last 128 bytes of a Musepack file, as this format's
// own code reads and writes it: texts keep their blanks, and a zero byte 28
// of the comment marks the ID3v1.1 form with its track number.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace vlm {

constexpr int kMpcTagSize = 128;
using MpcTagBlock = std::array<uint8_t, kMpcTagSize>;

struct MpcTag {
  char title[31] = {};
  char artist[31] = {};
  char album[31] = {};
  char year[5] = {};
  char comment[31] = {};
  uint32_t track = 0;    // ID3v1.1 track number, 0 when none
  uint32_t genre = 255;  // the genre byte; 255 when there is no tag
};

// True when the block begins with "TAG"; then the tag is filled from it.
// Otherwise the tag is left as it was.
bool ParseMpcTag(const MpcTagBlock& block, MpcTag& tag);

// The 128 bytes of the tag; the ID3v1.1 form whenever track is not 0.
MpcTagBlock RenderMpcTag(const MpcTag& tag);

// Which fields of a tag the host changed.
struct MpcTagChanges {
  bool title = false, artist = false, album = false, year = false, comment = false, track = false, genre = false;
};

// The old block with the changed fields taken from `fresh` (a rendered tag
// of the host's fields) and every other byte as it was, so that fields the
// host did not touch keep their exact bytes.
MpcTagBlock MergeMpcTag(const MpcTagBlock& old, const MpcTagBlock& fresh, const MpcTagChanges& changed);

// Stores at most the first 30 bytes of 8-bit text (up to a zero byte) in a
// text field, never keeping half of a two-byte character.
void SetMpcTagText(char (&field)[31], std::string_view ansi);
// The year field: the first four characters of the decimal number; no
// characters for year 0, which is no year.
void SetMpcTagYear(MpcTag& tag, long year);

}  // namespace vlm
