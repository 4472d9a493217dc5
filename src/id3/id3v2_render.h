// A new ID3v2 tag for the component's fields, from the tags it replaces:
// one tag, in the version of the file's own tag (2.2 becomes 2.3, no tag
// gives 2.3); unmanaged frames carried byte for byte; a field that did not
// change keeps its frame's bytes; empty fields write no frame, except where
// the old frame holds what the read could not show (a body that does not
// decode, a date without a year in it) and the caller left the field as read.
// Bytes behind the frames that the read could not take go at the end of the
// new tag as they stood, with no padding behind them, so that every reader
// finds them as before.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "id3/id3v2_fields.h"

namespace vlm {

struct Id3v2Wanted {
  // The ten texts; the year and the track as decimal text, "" or "0" for none.
  std::u16string text[Id3v2Rows::kRowCount];
};

struct Id3v2NewFrames {
  int major = 3;
  std::vector<uint8_t> frames;        // without the tag header and padding
  std::vector<std::string> dropped;   // IDs of frames the new version cannot carry
  std::vector<uint8_t> tail;          // the old tag's bytes that were not understood, to end the new one
  std::string uncarried;              // why such bytes cannot be carried; the write is then refused
  // What each field must read as from the new tag.
  std::u16string expected[Id3v2Rows::kRowCount];
};

Id3v2NewFrames RenderId3v2Frames(const Id3v2Stack& old, const Id3v2Wanted& wanted);

// The size of the tag without padding, and whether padding may follow the
// frames (not when a tail must end the tag).
size_t Id3v2UnpaddedSize(const Id3v2NewFrames& frames);
inline bool Id3v2TakesPadding(const Id3v2NewFrames& frames) { return frames.tail.empty(); }

// The whole tag: header, frames, zero padding up to `total` bytes, the tail.
// Nothing when the frames do not fit, the size cannot be told in the header,
// or padding is asked for where a tail ends the tag.
std::optional<std::vector<uint8_t>> FrameId3v2Tag(const Id3v2NewFrames& frames, size_t total);

// True when the tag reads back, from memory, as one tag whose fields are
// those expected.
bool Id3v2TagReadsAs(std::span<const uint8_t> tag, const Id3v2NewFrames& frames);

// The tag for a WAVE "id3 " chunk or any other holder: from the old tag's
// bytes (empty for none) and the wanted fields, a tag of exactly `room`
// bytes when it fits, else one with growth padding. Nothing when the new tag
// cannot be made or does not read back as it should.
std::optional<std::vector<uint8_t>> RenderId3v2Tag(std::span<const uint8_t> oldTag, const Id3v2Wanted& wanted,
                                                   size_t room);

}  // namespace vlm
