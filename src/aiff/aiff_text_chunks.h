// The tags of AIFF's own: the NAME, AUTH, "(c) " and ANNO text chunks, and
// the comments of the COMT chunk. Their texts are read as INFO texts are
// (UTF-8 when they are valid UTF-8 beyond ASCII, else the ANSI code page).
#pragma once
#include <span>
#include <string>
#include <vector>

#include "state/audio_state.h"
#include "vlm/byte_source.h"
#include "vlm/riff.h"

namespace vlm::aiff {

struct TextChunkField {
  FOURCC id;
  TagText AudioState::*member;
};
// NAME the title, AUTH the artist, "(c) " the copyright, ANNO the comments.
std::span<const TextChunkField> TextChunkFields();

// Fills each field of the state that is empty from its text chunk.
HRESULT FillFromTextChunks(const ByteSource& bytes, const std::vector<ChunkInfo>& texts, AudioState& state);

// The text of the first comment of a COMT chunk's data; empty for none.
std::string FirstComment(std::span<const uint8_t> comt);

}  // namespace vlm::aiff
