// How the component's tag fields meet an ID3v1 tag, both ways. The tag
// holds four of the texts, the year, the track and the genre number.
#pragma once
#include "id3/id3v1_tag.h"
#include "state/audio_state.h"

namespace vlm {

// The four texts in the code page, the year, the track (none below 1) and
// the genre (Other beyond the list); the fields the tag does not hold keep
// their values.
void ReadId3v1Fields(AudioState& fields, const CId3Tag& tag);
// The same for a file whose one tag it is: the genre text becomes null and
// the texts the tag cannot hold empty.
void ReadId3v1AsFileTag(AudioState& fields, const CId3Tag& tag);

// The tag for the fields: each text cut to the first 30 bytes of the code
// page that hold whole characters, the genre's low 8 bits (255, no genre,
// stays 255).
CId3Tag Id3v1From(const AudioState& fields, Id3v1Texts texts = Id3v1Texts::Trimmed);

// True when the fields hold nothing the tag could carry.
bool Id3v1FieldsEmpty(const AudioState& fields);

// The old block with the fields the host changed (those where `host` differs
// from `read`, what the file's tags read as) written anew and every other
// byte as it was. `hostGenre` is the genre number the host's fields give the
// tag.
Id3v1Block MergeId3v1Fields(const Id3v1Block& old, const AudioState& read, const AudioState& host, Id3v1Texts texts,
                            SHORT hostGenre);
// The same where the old block is the file's tag: the host's changes are
// those against what the block itself reads as.
Id3v1Block MergeId3v1Fields(const Id3v1Block& old, const AudioState& host, Id3v1Texts texts);

}  // namespace vlm
