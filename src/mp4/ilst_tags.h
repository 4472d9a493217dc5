// How the component's tag fields map onto ilst items: the text fields onto
// the atoms peers use for them ("\xA9nam" title, "\xA9ART" artist, "\xA9too"
// encoded by, ...), the year onto "\xA9day", the track onto "trkn", the genre
// onto "\xA9gen" (or the numbered "gnre"), and the two fields without an atom
// of their own (URL, original artist) onto freeform items of com.apple.iTunes.
#pragma once
#include <vector>

#include "mp4/ilst_items.h"
#include "state/audio_state.h"

namespace vlm {

// Fills the tag fields from the items; the first item of a key wins.
void ReadIlstTags(AudioState& state, const std::vector<IlstItem>& items);

}  // namespace vlm
