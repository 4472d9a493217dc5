// A movie box made anew around a new ilst: the boxes on the path to the tags
// (moov/udta/meta) resized, made when the file lacks them, the ilst followed
// by a free box of padding, and every chunk offset of every track (stco,
// co64) that points behind the old movie box moved by the change of its
// size, an stco promoted to co64 when an offset passes 32 bits. Every other
// box is copied byte for byte.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "mp4/mp4_box.h"

namespace vlm {

struct MoovPlacement {
  uint64_t offset = 0;  // of the old movie box in the file
  uint64_t size = 0;
};

// The new movie box; nothing when the old one's tree cannot be walked whole.
// moov holds the old box's bytes.
std::optional<std::vector<uint8_t>> RebuildMoov(std::span<const uint8_t> moov, const MoovPlacement& placement,
                                                const std::vector<uint8_t>& ilst, uint64_t padding);

// Where the ilst of a movie box (its bytes) may be written over in place:
// the ilst and the free boxes right behind it inside meta.
struct IlstRoom {
  uint64_t offset = 0;  // in the movie box
  uint64_t size = 0;
};
std::optional<IlstRoom> RoomOfIlst(std::span<const uint8_t> moov);

// The ilst box of a movie box's bytes, if it has one.
std::optional<Mp4Box> FindIlst(const ByteSource& moov);

// A free box of the size (at least 8).
std::vector<uint8_t> FreeBox(uint64_t size);

// Moves the absolute offsets a fragment box (moof: tfhd base offsets; mfra:
// tfra moof offsets) holds that point at or behind `from` by delta; false when
// the box cannot be walked whole.
bool ShiftFragmentOffsets(std::vector<uint8_t>& box, uint64_t from, int64_t delta);

}  // namespace vlm
