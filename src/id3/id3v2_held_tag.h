// An ID3v2 tag that a container holds whole in one of its chunks (the WAVE
// "id3 " chunk, the AIFF "ID3 " chunk). Reading, it fills the fields that the
// container's own tags leave empty. Writing, a field the host changed goes
// into the tag too, so that readers that look at the tag first show the new
// value; the tag's other frames stay as they were.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "id3/id3v2_fields.h"
#include "state/audio_state.h"

namespace vlm {

struct Id3v2HeldTag {
  std::vector<uint8_t> bytes;  // the holder's data
  std::u16string text[Id3v2Rows::kRowCount];
};

// The tag of a holder's bytes; nothing when they are no tag this component
// reads whole (a tag that cannot be read whole could not be written back
// whole either).
std::optional<Id3v2HeldTag> ParseHeldId3v2Tag(std::vector<uint8_t> bytes);

// Fills each field of the state that is empty (a number that is 0) from the tag.
HRESULT FillFromHeldId3v2Tag(const Id3v2HeldTag& tag, AudioState& state);

struct Id3v2HeldWrite {
  // The new tag, of the old holder's size when it fits; nothing when no
  // field of the tag changes.
  std::optional<std::vector<uint8_t>> tag;
  // False when the tag cannot be rendered: the write would leave readers
  // of the tag with the old values.
  bool ok = true;
};
// `others` is what the container's other tags alone read as (the tag filled
// what they left empty). A field the host changed (it differs from what the
// read gave) gets the new value; the others keep the tag's own, and their
// frames stay as they were.
Id3v2HeldWrite PlanHeldId3v2Write(const Id3v2HeldTag& tag, const AudioState& others, const AudioState& state);

// A new tag for a holder that had none: every field of the state, with
// growth padding. Nothing when it cannot be rendered.
std::optional<std::vector<uint8_t>> NewHeldId3v2Tag(const AudioState& state);

}  // namespace vlm
