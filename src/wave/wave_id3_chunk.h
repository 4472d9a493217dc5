// The ID3v2 tag that other writers keep in a WAVE file's "id3 " or "ID3 "
// chunk. Reading, it fills the fields that INFO and DISP leave empty.
// Writing, a field the host changed goes into the tag too, so that readers
// that look at the tag first show the new value; the tag's other frames stay
// as they were.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/riff_info.h"
#include "id3/id3v2_fields.h"
#include "state/audio_state.h"
#include "vlm/riff.h"

namespace vlm::wave {

inline constexpr FOURCC kId3Lower = FourCC("id3 ");
inline constexpr FOURCC kId3Upper = FourCC("ID3 ");
inline bool IsId3ChunkId(FOURCC id) { return id == kId3Lower || id == kId3Upper; }

// A larger chunk is left as it is: never read, never rewritten.
inline constexpr uint32_t kMaxId3ChunkBytes = 16u << 20;

struct Id3ChunkTag {
  std::vector<uint8_t> bytes;  // the chunk's data
  std::u16string text[Id3v2Rows::kRowCount];
};

// The tag of a chunk; nothing when the chunk is too large, reaches past the
// end of the file or cannot be read, or its bytes are no tag this component
// reads whole.
std::optional<Id3ChunkTag> ReadId3Chunk(RiffFile& f, const ChunkInfo& chunk);

// Fills each field of the state that is empty (a number that is 0) from the tag.
HRESULT FillFromId3Chunk(const Id3ChunkTag& tag, AudioState& state);

// A write of the state into a file whose tags read as `tags` plus the chunk's.
struct Id3ChunkWrite {
  // The new tag, of the old chunk's size when it fits; nothing when no field
  // of the tag changes.
  std::optional<std::vector<uint8_t>> tag;
  // False when the tag cannot be rendered: the write would leave readers
  // of the tag with the old values.
  bool ok = true;
};
// A field the host changed (it differs from what the read gave) gets the new
// value; the others keep the tag's own, and their frames stay as they were.
// INFO is written as without the chunk: with every field, so that readers
// that take INFO over the chunk show them all.
Id3ChunkWrite PlanId3ChunkWrite(const Id3ChunkTag& tag, const riffinfo::InfoTags& tags, const AudioState& state);

}  // namespace vlm::wave
