/*
 * Collects the entries of a comment list that may be cut short: the whole entries before the first
 * one that does not fit are kept, where ParseCommentPacket would return nothing.
 */
#include "vorbis_comment/comment_prefix.h"

#include "vlm/endian.h"

namespace vlm {

CommentList LeadingEntries(std::span<const uint8_t> list) {
  CommentList entries;
  // Every length is checked against the bytes that remain before it is used.
  auto length = [&](size_t at, uint32_t* n) {
    // The size is tested first, because size() - 4 would wrap for a shorter list.
    if (list.size() < 4 || at > list.size() - 4) return false;
    *n = LoadLE32(list.data() + at);
    return true;
  };
  uint32_t vendor = 0, count = 0;
  if (!length(0, &vendor) || vendor > list.size() - 4 || !length(4 + (size_t)vendor, &count)) return entries;
  size_t at = 8 + (size_t)vendor;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t n = 0;
    if (!length(at, &n) || n > list.size() - at - 4) break;
    entries.emplace_back(reinterpret_cast<const char*>(list.data() + at + 4), n);
    at += 4 + (size_t)n;
  }
  return entries;
}

}  // namespace vlm
