/*
 * Plans how to replace the comment block of a FLAC file, without writing anything itself.
 * ReadForEdit gathers the block layout, the comments and the cue points. From that source and a
 * new comment body, PlanInPlace yields one overwrite that keeps the file's length, or nothing when
 * the body does not fit. PlanRewrite instead describes the whole new file as pieces, each made of
 * new bytes, a range copied from the old file, or both. Both planners rely on a source that
 * ReadForEdit accepted.
 */
#include "flac/flac_edit.h"

#include <algorithm>

#include "flac/stream_info.h"
#include "vlm/growth_padding.h"

namespace vlm {
namespace {

constexpr uint8_t kPadding = (uint8_t)FlacBlockType::Padding;
constexpr uint8_t kComment = (uint8_t)FlacBlockType::VorbisComment;

void AppendPadding(std::vector<uint8_t>& out, bool last, uint32_t length) {
  AppendBlockHeader(out, kPadding, last, length);
  out.insert(out.end(), length, 0);
}

}  // namespace

bool ReadForEdit(const ByteSource& in, FlacEditSource& source) {
  source = FlacEditSource();
  FlacLayout& layout = source.layout;
  if (!ReadFlacLayout(in, layout) || !layout.complete || layout.blocks.empty()) return false;
  const FlacBlock& first = layout.blocks.front();
  if (!first.is(FlacBlockType::StreamInfo) || first.length < FlacStreamInfo::kSize) return false;
  std::vector<uint8_t> body;
  bool haveCues = false;
  for (size_t i = 0; i < layout.blocks.size(); ++i) {
    const FlacBlock& block = layout.blocks[i];
    // Only the first comment block is parsed and later replaced; PlanRewrite carries a further one
    // over unchanged.
    if (block.is(FlacBlockType::VorbisComment) && source.commentIndex < 0) {
      if (!ReadBlockBody(in, block, body)) return false;
      std::optional<ParsedCommentPacket> parsed = ParseCommentPacket(body, kBareCommentBlock);
      if (!parsed) return false;
      source.comments = std::move(parsed->block);
      source.commentIndex = (int)i;
    } else if (block.is(FlacBlockType::CueSheet) && !haveCues) {
      bool whole = false;
      if (!ReadBlockBody(in, block, body)) return false;
      source.cues = ParseCueSheet(body.data(), body.size(), &whole);
      // A cue sheet that parses only in part refuses the edit.
      if (!whole) return false;
      haveCues = true;
    }
  }
  return true;
}

std::optional<InPlaceChange> PlanInPlace(const FlacEditSource& source, const std::vector<uint8_t>& commentBody) {
  const std::vector<FlacBlock>& blocks = source.layout.blocks;
  // blocks.size() stands for "no place found". Without a comment block, the first padding block
  // gives the place.
  size_t begin = blocks.size();
  if (source.commentIndex >= 0) {
    begin = (size_t)source.commentIndex;
  } else {
    for (size_t i = 0; i < blocks.size(); ++i)
      if (blocks[i].is(FlacBlockType::Padding)) {
        begin = i;
        break;
      }
  }
  if (begin == blocks.size()) return std::nullopt;
  size_t end = begin + 1;
  while (end < blocks.size() && blocks[end].is(FlacBlockType::Padding)) ++end;
  const bool regionIsLast = end == blocks.size();
  // Room and need both include block headers. A comment of 100 bytes followed by padding of 200
  // gives 104 + 204 = 308. A new body of 150 needs 154, leaving 308 - 154 - 4 = 150 bytes of
  // padding.
  const uint64_t room = blocks[end - 1].end() - blocks[begin].offset;
  const uint64_t need = FlacBlock::kHeaderSize + commentBody.size();
  InPlaceChange change;
  change.offset = blocks[begin].offset;
  if (need == room) {
    AppendBlockHeader(change.bytes, kComment, regionIsLast, (uint32_t)commentBody.size());
    change.bytes.insert(change.bytes.end(), commentBody.begin(), commentBody.end());
  } else if (need + FlacBlock::kHeaderSize <= room && room - need - FlacBlock::kHeaderSize <= FlacBlock::kMaxLength) {
    AppendBlockHeader(change.bytes, kComment, false, (uint32_t)commentBody.size());
    change.bytes.insert(change.bytes.end(), commentBody.begin(), commentBody.end());
    AppendPadding(change.bytes, regionIsLast, (uint32_t)(room - need - FlacBlock::kHeaderSize));
  } else {
    // Also reached when the leftover is too small for a padding header: in a room of 308, a body
    // of 303 needs 307 and leaves 1 byte.
    return std::nullopt;
  }
  return change;
}

std::vector<FilePiece> PlanRewrite(const FlacEditSource& source, const std::vector<uint8_t>& commentBody,
                                   uint64_t fileLength) {
  const FlacLayout& layout = source.layout;
  // Old padding is not counted, since one new padding block takes the place of all of it.
  uint64_t metadata = FlacBlock::kHeaderSize + commentBody.size();
  for (size_t i = 0; i < layout.blocks.size(); ++i)
    if (!layout.blocks[i].is(FlacBlockType::Padding) && (int)i != source.commentIndex)
      metadata += FlacBlock::kHeaderSize + layout.blocks[i].length;
  const uint32_t padding = (uint32_t)GrowthPadding(metadata, kLeastFlacPadding);

  // The blocks of the new file in order: indexes of kept blocks, and -1 for
  // the new comment block with its padding.
  std::vector<long> order;
  for (size_t i = 0; i < layout.blocks.size(); ++i) {
    if ((int)i == source.commentIndex) {
      order.push_back(-1);
    } else if (!layout.blocks[i].is(FlacBlockType::Padding)) {
      order.push_back((long)i);
      // The new comment goes right after block 0, which ReadForEdit requires to be STREAMINFO, as
      // FLAC demands that block first.
      if (source.commentIndex < 0 && i == 0) order.push_back(-1);
    }
  }

  std::vector<FilePiece> pieces;
  // The ID3v2 tags in front and the marker, as they stand.
  pieces.push_back({{}, 0, layout.marker + 4});
  for (size_t k = 0; k < order.size(); ++k) {
    // The last-block flag is worked out anew, because dropping padding or adding a comment can
    // change which block ends the metadata.
    const bool last = k + 1 == order.size();
    FilePiece p;
    if (order[k] < 0) {
      // Never the last block: its padding follows in the same piece and carries the flag.
      AppendBlockHeader(p.bytes, kComment, false, (uint32_t)commentBody.size());
      p.bytes.insert(p.bytes.end(), commentBody.begin(), commentBody.end());
      AppendPadding(p.bytes, last, padding);
    } else {
      const FlacBlock& b = layout.blocks[(size_t)order[k]];
      AppendBlockHeader(p.bytes, b.type, last, b.length);
      // Only the body is copied; the header is written anew for its flag.
      p.copyFrom = b.body();
      p.copyLength = b.length;
    }
    pieces.push_back(std::move(p));
  }
  const uint64_t audio = layout.audioStart();
  // The comparison keeps the unsigned subtraction from wrapping when the file ends before the
  // audio start.
  pieces.push_back({{}, audio, fileLength > audio ? fileLength - audio : 0});
  return pieces;
}

}  // namespace vlm
