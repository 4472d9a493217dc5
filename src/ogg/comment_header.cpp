/*
 * Renders the header through the shared comment block code and hands it over in malloc'd memory,
 * because ogg_packet_clear releases the bytes with free.
 */
#include "ogg/comment_header.h"

#include <cstdlib>
#include <cstring>

namespace vlm {

bool PackCommentHeader(const CommentList& comments, std::string_view vendor, ogg_packet* packet) {
  std::memset(packet, 0, sizeof *packet);
  std::optional<std::vector<uint8_t>> bytes =
      RenderCommentPacket({std::string(vendor), comments}, kVorbisCommentPacket);
  if (!bytes) return false;
  unsigned char* copy = static_cast<unsigned char*>(std::malloc(bytes->size()));
  if (!copy) return false;
  std::memcpy(copy, bytes->data(), bytes->size());
  packet->packet = copy;
  packet->bytes = (long)bytes->size();
  // Packets count from 0, the identification header.
  packet->packetno = 1;
  return true;
}

}  // namespace vlm
