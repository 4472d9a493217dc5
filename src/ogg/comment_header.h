// The Vorbis comment header packet, as the Vorbis I standard lays it out.
#pragma once
#include <string_view>

#include <ogg/ogg.h>

#include "vorbis_comment/tag_comments.h"

namespace vlm {

// Builds the comment header: type 3, "vorbis", the vendor string, the
// entries, the framing bit. The packet owns its bytes until ogg_packet_clear;
// false (and an empty packet) when it cannot be built.
bool PackCommentHeader(const CommentList& comments, std::string_view vendor, ogg_packet* packet);

}  // namespace vlm
