// How a new VORBIS_COMMENT block goes into a FLAC file: in place, into the
// comment block and the padding right behind it, when it fits there; else a
// new metadata sequence for a rewrite, every other block as it stands.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "flac/cue_sheet.h"
#include "flac/flac_layout.h"
#include "vorbis_comment/comment_block.h"

namespace vlm {

// What a write needs to know of a FLAC file.
struct FlacEditSource {
  FlacLayout layout;
  int commentIndex = -1;  // the block index of the VORBIS_COMMENT, -1 without one
  CommentBlock comments;
  std::vector<FlacCuePoint> cues;
};

// False unless the whole metadata parses: every block inside the file up to
// a flagged last block, STREAMINFO first and whole, the first comment block
// and cue sheet whole. A file that fails this is not written.
bool ReadForEdit(const ByteSource& in, FlacEditSource& source);

// New bytes for one stretch of the file that keeps its length.
struct InPlaceChange {
  uint64_t offset = 0;
  std::vector<uint8_t> bytes;
};

// The change that puts the comment body into the comment block and the
// padding behind it (or, without a comment block, into the first padding),
// leaving the rest as padding; nothing when it does not fit.
std::optional<InPlaceChange> PlanInPlace(const FlacEditSource& source, const std::vector<uint8_t>& commentBody);

// One piece of a rewritten file: new bytes, then a stretch of the original.
struct FilePiece {
  std::vector<uint8_t> bytes;
  uint64_t copyFrom = 0;
  uint64_t copyLength = 0;
};

// The whole rewritten file: what stood before the marker, the marker, the
// blocks in their order with the new comment block (after STREAMINFO when the
// file had none) and one padding block behind it, then the audio frames. Old
// padding blocks are dropped.
std::vector<FilePiece> PlanRewrite(const FlacEditSource& source, const std::vector<uint8_t>& commentBody,
                                   uint64_t fileLength);

}  // namespace vlm
