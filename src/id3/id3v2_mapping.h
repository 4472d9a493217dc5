// How the component's tag fields meet the rows of an ID3v2 tag, both ways:
// the fields filled from the rows a read merged, and the rows a new tag is
// to hold taken from the fields.
#pragma once
#include "id3/id3v2_fields.h"
#include "id3/id3v2_render.h"
#include "state/audio_state.h"

namespace vlm {

// Every text field from its row; the year and the track from the leading
// number of theirs, the genre number from the genre text.
void ReadId3v2Fields(AudioState& fields, const Id3v2Merged& merged);

// The texts as they stand (a null text is an empty one); a year or track
// of 0 or less has no text, so it writes no frame.
Id3v2Wanted Id3v2WantedFrom(const AudioState& fields);

}  // namespace vlm
