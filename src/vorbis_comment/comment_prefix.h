// What can be read of a comment list that is cut short: a count or a length
// past the end of its block or packet ends the list, and the entries before
// it still count, as they would for a reader that stops there.
#pragma once
#include <span>

#include "vorbis_comment/comment_block.h"

namespace vlm {

// The whole entries at the start of a list (the bytes after any magic).
CommentList LeadingEntries(std::span<const uint8_t> list);

}  // namespace vlm
