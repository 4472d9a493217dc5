#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "ogg/ogg_header_rewrite.h"
#include "opus/opus_format.h"
#include "opus/opus_head.h"
#include "vorbis_comment/tag_comments.h"

namespace vlm {
namespace {

constexpr int kTagsPacket = 1;

}  // namespace

// The two header packets are replaced through the Ogg header rewrite: in
// place when they fit the header pages, else a new file whose audio pages
// are copied as they stand. RFC 7845 has the audio begin on a fresh page, so
// the header pages of a conforming file are always its own.
WriteOutcome WriteOpusFile(AudioState& state, const FileName&, WriteTarget& target) {
  std::optional<OggHeaderRegion> region = ReadOggHeaderRegion(target.fd(), 2);
  OpusHead head;
  if (!region || !ParseOpusHead(region->packets[0], head))
    return WriteOutcome::Refuse("not an Ogg Opus stream whose header pages can be rewritten");
  std::optional<ParsedCommentPacket> parsed = ParseCommentPacket(region->packets[kTagsPacket], kOpusTagsPacket);
  if (!parsed) return WriteOutcome::Refuse("the OpusTags packet is not complete");

  CommentBlock block = parsed->block;
  block.entries = MergeTagComments(block.entries, TagComments(state));
  if (block.entries == parsed->block.entries) return WriteOutcome::Same();
  // After the list, data whose first byte has its lowest bit set is kept
  // (RFC 7845, 5.2); anything else is padding, which the rewrite sizes anew.
  std::span<const uint8_t> rest = std::span(region->packets[kTagsPacket]).subspan(parsed->listEnd);
  const bool extraData = !rest.empty() && (rest[0] & 1);
  std::optional<OggPacketBytes> tags =
      RenderCommentPacket(block, kOpusTagsPacket, extraData ? rest : std::span<const uint8_t>());
  if (!tags) return WriteOutcome::Refuse("the comments are too long");
  std::vector<OggPacketBytes> packets = region->packets;
  packets[kTagsPacket] = std::move(*tags);
  return WriteOggHeaderPackets(target, *region, packets, extraData ? -1 : kTagsPacket);
}

}  // namespace vlm
