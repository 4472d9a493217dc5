#include <cerrno>
#include <cstring>

#include "flac/flac_edit.h"
#include "flac/flac_format.h"
#include "vlm/inplace_patch.h"
#include "vlm/temp_file_beside.h"
#include "vorbis_comment/tag_comments.h"

namespace vlm {
namespace {

// The vendor of a comment block the file did not have.
constexpr char kVendor[] = "VlmSonometa2";

bool SameComments(const FlacEditSource& source, const CommentList& entries) {
  return source.commentIndex >= 0 ? source.comments.entries == entries : entries.empty();
}

// The block as it would be read back, so that what is written is what was meant.
bool ReadsBack(const std::vector<uint8_t>& body, const CommentBlock& meant) {
  std::optional<ParsedCommentPacket> back = ParseCommentPacket(body, kBareCommentBlock);
  return back && back->listEnd == body.size() && back->block.vendor == meant.vendor &&
         back->block.entries == meant.entries;
}

WriteOutcome WriteInPlace(WriteTarget& target, const ByteSource& before, const InPlaceChange& change) {
  InPlacePatch patch(target);
  if (!patch.ok()) return WriteOutcome::FromErrno(errno, "opening the file for writing");
  // The stretch must still hold what the plan was made from.
  std::vector<uint8_t> planned(change.bytes.size()), now(change.bytes.size());
  if (patch.length() != before.size() || !ReadExact(before, change.offset, planned.data(), planned.size()) ||
      patch.Read(change.offset, now.data(), now.size()) != now.size() || planned != now)
    return {WriteStatus::ChangedDuringWrite, 0, {}};
  patch.Write(change.offset, change.bytes);
  if (!patch.Apply()) return WriteOutcome::FromErrno(errno, "writing the comments in place");
  return WriteOutcome::Done();
}

WriteOutcome Rewrite(WriteTarget& target, const FlacEditSource& source, const std::vector<uint8_t>& commentBody,
                     uint64_t length) {
  const int fd = target.fd();
  TempFileBeside temp(target);
  if (!temp.ok()) return WriteOutcome::FromErrno(errno, "creating the new file");
  for (const FilePiece& piece : PlanRewrite(source, commentBody, length)) {
    if (!piece.bytes.empty() && !temp.Write(piece.bytes.data(), piece.bytes.size()))
      return WriteOutcome::FromErrno(errno, "writing the new file");
    if (piece.copyLength && !temp.CopyFrom(fd, (int64_t)piece.copyFrom, (int64_t)piece.copyLength))
      return WriteOutcome::FromErrno(errno ? errno : EIO, "writing the new file");
  }
  // The new metadata is read back from the new file before it takes the
  // old one's place.
  FlacEditSource back;
  if (!ReadForEdit(FileBytes(temp.fd()), back) || back.commentIndex < 0 ||
      !ReadsBack(commentBody, back.comments))
    return WriteOutcome::Refuse("the new metadata did not read back");
  if (!temp.Commit()) return WriteOutcome::FromErrno(errno, "replacing the file");
  return WriteOutcome::Done();
}

}  // namespace

WriteOutcome WriteFlacFile(AudioState& state, const FileName&, WriteTarget& target) {
  const int64_t length = target.expected().size;
  if (length < 0) return WriteOutcome::Refuse("not a regular file");
  FileBytes in(target.fd());
  FlacEditSource source;
  if (!ReadForEdit(in, source)) return WriteOutcome::Refuse("the FLAC metadata is not complete");
  // A cue sheet holds tracks, not the component's cue points: the list read
  // from it goes back unchanged or not at all.
  if (!CueListMatches(state.cues, source.cues)) return {WriteStatus::CuesNotSupported, 0, {}};

  CommentBlock block;
  block.vendor = source.commentIndex >= 0 ? source.comments.vendor : kVendor;
  block.entries = MergeTagComments(source.comments.entries, TagComments(state));
  if (SameComments(source, block.entries)) return WriteOutcome::Same();
  std::vector<uint8_t> body = RenderCommentPacket(block, kBareCommentBlock).value_or(std::vector<uint8_t>());
  if (body.empty() || body.size() > FlacBlock::kMaxLength)
    return WriteOutcome::Refuse("the comments do not fit a FLAC metadata block");
  if (!ReadsBack(body, block)) return WriteOutcome::Refuse("the new comments did not read back");

  if (std::optional<InPlaceChange> change = PlanInPlace(source, body))
    return WriteInPlace(target, in, *change);
  return Rewrite(target, source, body, (uint64_t)length);
}

}  // namespace vlm
