// The ID3v2 tag that other writers keep in a WAVE file's "id3 " or "ID3 "
// chunk (id3/id3v2_held_tag.h): it fills the fields that INFO and DISP leave
// empty, and a write puts the fields the host changed into it too.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/riff_info.h"
#include "id3/id3v2_held_tag.h"
#include "state/audio_state.h"
#include "vlm/riff.h"

namespace vlm::wave {

inline constexpr FOURCC kId3Lower = FourCC("id3 ");
inline constexpr FOURCC kId3Upper = FourCC("ID3 ");
inline bool IsId3ChunkId(FOURCC id) { return id == kId3Lower || id == kId3Upper; }

// A larger chunk is left as it is: never read, never rewritten.
inline constexpr uint32_t kMaxId3ChunkBytes = 16u << 20;

using Id3ChunkTag = Id3v2HeldTag;

// The tag of a chunk; nothing when the chunk is too large, reaches past the
// end of the file or cannot be read, or its bytes are no tag this component
// reads whole.
std::optional<Id3ChunkTag> ReadId3Chunk(RiffFile& f, const ChunkInfo& chunk);

// Fills each field of the state that is empty (a number that is 0) from the tag.
inline HRESULT FillFromId3Chunk(const Id3ChunkTag& tag, AudioState& state) { return FillFromHeldId3v2Tag(tag, state); }

// A write of the state into a file whose tags read as `tags` plus the chunk's.
using Id3ChunkWrite = Id3v2HeldWrite;
// A field the host changed (it differs from what the read gave) gets the new
// value; the others keep the tag's own, and their frames stay as they were.
// INFO is written as without the chunk: with every field, so that readers
// that take INFO over the chunk show them all.
Id3ChunkWrite PlanId3ChunkWrite(const Id3ChunkTag& tag, const riffinfo::InfoTags& tags, const AudioState& state);

}  // namespace vlm::wave
