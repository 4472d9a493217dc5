#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "ogg/byte_stream.h"
#include "ogg/comment_edit.h"
#include "ogg/ogg_format.h"
#include "ogg/ogg_header_rewrite.h"
#include "ogg/vorbis_setup_cache.h"
#include "vorbis_comment/tag_comments.h"

namespace vlm {
namespace {

constexpr int kCommentPacket = 1;

// The header pages alone are rewritten, in place when they fit.
std::optional<WriteOutcome> WriteHeaderPages(WriteTarget& target, const CommentList& tags) {
  std::optional<OggHeaderRegion> region = ReadOggHeaderRegion(target.fd(), 3);
  if (!region) return std::nullopt;
  // The identification and setup packets as libvorbis takes them (the read
  // before a write parsed the same pair, so this is mostly a look-up); the
  // comment packet by the same rules as libvorbis's, without its bit reader,
  // which costs a call per byte of a long comment.
  if (ParseVorbisSetup(region->packets[0], region->packets[2])->result() != 0)
    return WriteOutcome::Refuse("not an Ogg Vorbis stream");
  std::optional<ParsedCommentPacket> parsed = ParseCommentPacket(region->packets[kCommentPacket], kVorbisCommentPacket);
  if (!parsed) return WriteOutcome::Refuse("not a Vorbis comment header");
  CommentBlock block = parsed->block;
  block.entries = MergeTagComments(block.entries, tags);
  if (block.entries == parsed->block.entries) return WriteOutcome::Same();
  std::optional<OggPacketBytes> comment = RenderCommentPacket(block, kVorbisCommentPacket);
  if (!comment) return WriteOutcome::Refuse("the comments are too long");
  std::vector<OggPacketBytes> packets = region->packets;
  packets[kCommentPacket] = std::move(*comment);
  return WriteOggHeaderPackets(target, *region, packets, kCommentPacket);
}

// Every page of the first stream is built anew, as libogg pages packets.
WriteOutcome RepageStream(WriteTarget& target, const CommentList& tags) {
  FileSource input(::fcntl(target.fd(), F_DUPFD_CLOEXEC, 0));
  if (!input.ok()) return WriteOutcome::FromErrno(errno, "opening the file");
  CommentEditState edit;
  if (CommentEditOpen(edit, input) != 0) return WriteOutcome::Refuse("not an Ogg Vorbis stream that can be rewritten");
  CommentList file = FileCommentList(edit.fileComments);
  edit.comments = MergeTagComments(file, tags);
  if (edit.comments == file) return WriteOutcome::Same();
  TempFileBeside temp(target);
  if (!temp.ok()) return WriteOutcome::FromErrno(errno, "creating the new file");
  TempFileSink output(temp);
  if (CommentEditWrite(edit, output) != 0) {
    int err = errno;
    if (!output.Flush()) return WriteOutcome::FromErrno(err, "writing the new file");
    return WriteOutcome::Refuse("not an Ogg Vorbis stream that can be rewritten");
  }
  if (!output.Flush() || !temp.Commit()) return WriteOutcome::FromErrno(errno, "writing the new file");
  return WriteOutcome::Done();
}

}  // namespace

// On any failure the file stays as it was: an in-place write puts back what
// it changed, and a new file takes the old one's place only when complete.
WriteOutcome WriteOggVorbisFile(AudioState& state, const FileName&, WriteTarget& target) {
  CommentList tags = TagComments(state);
  if (std::optional<WriteOutcome> done = WriteHeaderPages(target, tags)) return *done;
  return RepageStream(target, tags);
}

}  // namespace vlm
