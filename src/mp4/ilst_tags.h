// How the component's tag fields map onto ilst items: the text fields onto
// the atoms peers use for them ("\xA9nam" title, "\xA9ART" artist, "\xA9too"
// encoded by, ...), the year onto "\xA9day", the track onto "trkn", the genre
// onto "\xA9gen" (or the numbered "gnre"), and the two fields without an atom
// of their own (URL, original artist) onto freeform items of com.apple.iTunes.
#pragma once
#include <optional>
#include <vector>

#include "mp4/ilst_items.h"
#include "state/audio_state.h"

namespace vlm {

// Fills the tag fields from the items; the first item of a key wins.
void ReadIlstTags(AudioState& state, const std::vector<IlstItem>& items);

// The ilst box (header included) that holds the state's fields, made from the
// file's items (read from bytes):
// - an item whose value reads as the field's keeps its bytes; so does every
//   item of a key the component does not manage, in its place;
// - a changed field replaces the first item of its key in its place (trkn
//   keeps the file's total of tracks), or is added at the end;
// - an empty field removes every item of its key (the genre: gnre too).
// Nothing when the file's items already read as the state's fields.
std::optional<std::vector<uint8_t>> MergeIlst(const AudioState& state, const ByteSource& bytes,
                                              const std::vector<IlstItem>& items);

// Whether two states hold the same tag fields (texts up to a zero, year, track).
bool SameIlstFields(const AudioState& a, const AudioState& b);

}  // namespace vlm
