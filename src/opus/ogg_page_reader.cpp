/*
 * Hands out the pages libogg finds in its sync buffer, topping that up from the source only when
 * it holds no whole page.
 */
#include "opus/ogg_page_reader.h"

#include <algorithm>
#include <cstring>

namespace vlm {

OggPageReader::OggPageReader(const RandomAccess& in, uint64_t from, uint64_t to)
    : in_(in), from_(from), to_(std::min(to, in.size())), next_(from) {
  ogg_sync_init(&sync_);
}

OggPageReader::~OggPageReader() { ogg_sync_clear(&sync_); }

bool OggPageReader::Next(ogg_page* page) {
  for (;;) {
    // Checked before the seek, which moves past these bytes: a skip from a capture pattern means a
    // failed page.
    const bool capture = sync_.fill - sync_.returned >= 4 && std::memcmp(sync_.data + sync_.returned, "OggS", 4) == 0;
    long r = ogg_sync_pageseek(&sync_, page);
    if (r > 0) {
      consumed_ += (uint64_t)r;
      return true;
    }
    if (r < 0) {
      consumed_ += (uint64_t)-r;
      if (capture && ++falseCaptures_ > kMaxFalseCaptures) return false;
      continue;
    }
    // Zero asks for more bytes, so a page cut off by the stretch's end is never returned.
    if (next_ >= to_) return false;
    size_t want = (size_t)std::min<uint64_t>(kChunk, to_ - next_);
    char* buffer = ogg_sync_buffer(&sync_, (long)want);
    if (!buffer) return false;
    size_t got = in_.ReadAt(next_, buffer, want);
    if (got == 0 || ogg_sync_wrote(&sync_, (long)got) != 0) return false;
    next_ += got;
  }
}

}  // namespace vlm
