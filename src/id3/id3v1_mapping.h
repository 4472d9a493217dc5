// How the component's tag fields meet an ID3v1 tag, both ways. The tag
// holds four of the texts, the year, the track and the genre number.
#pragma once
#include "id3/id3v1_tag.h"
#include "state/audio_state.h"

namespace vlm {

// The four texts in the code page, the year, the track (none below 1) and
// the genre (Other beyond the list); the genre text becomes null and the
// texts the tag cannot hold empty.
void ReadId3v1Fields(AudioState& fields, const CId3Tag& tag);

// The tag for the fields: each text cut to the first 30 bytes of the code
// page that hold whole characters, the genre's low 8 bits (255, no genre,
// stays 255).
CId3Tag Id3v1From(const AudioState& fields);

// True when the fields hold nothing the tag could carry.
bool Id3v1FieldsEmpty(const AudioState& fields);

}  // namespace vlm
