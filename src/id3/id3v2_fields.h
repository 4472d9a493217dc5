// What the component reads from ID3v2 tags: its twelve fields, which frame
// each came from, and, for tags stacked one after the other, the merged view.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "id3/id3v2_frames.h"
#include "id3/id3v2_text.h"

namespace vlm {

struct Id3v2Rows {
  // The component's fields, in the order new frames are written.
  enum Row {
    kTitle, kArtist, kAlbum, kTrack, kYear, kGenre, kComment,
    kComposer, kUrl, kEncodedBy, kCopyright, kOriginalArtist, kRowCount
  };
  static bool IsNumber(int row) { return row == kTrack || row == kYear; }
};

// A field's frame ID under 2.3's names (the year's in 2.3; 2.4 keeps it in TDRC).
const char* Id3v2RowFrameId(int row);
Id3BodyKind Id3v2RowBodyKind(int row);

// One tag as the component reads it.
struct Id3v2TagView {
  const Id3v2ParsedTag* tag = nullptr;
  std::u16string text[Id3v2Rows::kRowCount];
  int chosen[Id3v2Rows::kRowCount];  // the frame each text came from; -1 for none
  std::vector<int> row;              // per frame: the field it holds, -1 for none

  explicit Id3v2TagView(const Id3v2ParsedTag& parsed);
  // The ID of a frame under 2.3 and 2.4's names ("" for 2.2 frames without one).
  std::string LaterId(size_t frame) const;
};

// The tags at the start of some bytes, one after the other.
struct Id3v2Stack {
  std::vector<Id3v2ParsedTag> tags;  // every readable tag, in file order
  bool unreadable = false;           // the first bytes, or those behind the last tag, begin a tag this reader cannot take
  int64_t end = 0;                   // behind the last readable tag: where the audio begins
};
Id3v2Stack ParseId3v2Stack(std::span<const uint8_t> bytes);

// The fields of stacked tags: each from the first tag that has it. Earlier
// builds of this component put a 2.3 tag in front of the file's own one and
// wrote "0" for empty numbers, so an empty or zero field falls through.
struct Id3v2Merged {
  std::vector<Id3v2TagView> views;
  std::u16string text[Id3v2Rows::kRowCount];
  int from[Id3v2Rows::kRowCount];  // the tag each came from; -1 for none

  explicit Id3v2Merged(const Id3v2Stack& stack);
};

// The number a year or track text gives: the year as a date names it, the
// track by its leading number ("3/12").
int32_t Id3v2FieldNumber(int row, std::u16string_view text);
// True when a field's text says nothing: empty, or a number that is 0.
bool Id3v2FieldLacks(int row, std::u16string_view text);
// True when two texts of a field mean the same: numbers by their value.
bool Id3v2FieldsEqual(int row, std::u16string_view a, std::u16string_view b);

}  // namespace vlm
