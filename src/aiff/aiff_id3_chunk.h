// The ID3 chunk ("ID3 " or "id3 ") of an AIFF file: an ID3v2 tag held whole.
#pragma once
#include <optional>

#include "id3/id3v2_held_tag.h"
#include "vlm/byte_source.h"
#include "vlm/riff.h"

namespace vlm::aiff {

// A larger chunk is left as it is: never read, never rewritten.
inline constexpr uint32_t kMaxId3ChunkBytes = 16u << 20;

// The tag of the chunk; nothing when the chunk is too large, reaches past
// the end of the bytes, or holds no tag this component reads whole.
std::optional<Id3v2HeldTag> ReadId3Chunk(const ByteSource& bytes, const ChunkInfo& chunk);

}  // namespace vlm::aiff
