#include "ogg/comment_header.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vlm {
namespace {

constexpr int kCommentHeaderType = 3;

// A 32-bit length and the bytes; false when the text is too long to count.
bool PackString(oggpack_buffer* b, std::string_view text) {
  if (text.size() > UINT32_MAX) return false;
  oggpack_write(b, (unsigned long)text.size(), 32);
  if (!text.empty()) oggpack_writecopy(b, const_cast<char*>(text.data()), (long)(text.size() * 8));
  return true;
}

}  // namespace

bool PackCommentHeader(const CommentList& comments, std::string_view vendor, ogg_packet* packet) {
  std::memset(packet, 0, sizeof *packet);
  if (comments.size() > UINT32_MAX) return false;
  oggpack_buffer b;
  oggpack_writeinit(&b);
  oggpack_write(&b, kCommentHeaderType, 8);
  for (char c : std::string_view("vorbis")) oggpack_write(&b, (unsigned char)c, 8);
  bool ok = PackString(&b, vendor);
  oggpack_write(&b, (unsigned long)comments.size(), 32);
  for (const std::string& entry : comments) ok = ok && PackString(&b, entry);
  oggpack_write(&b, 1, 1);
  ok = ok && oggpack_writecheck(&b) == 0;
  long size = ok ? oggpack_bytes(&b) : 0;
  unsigned char* bytes = size > 0 ? static_cast<unsigned char*>(std::malloc((size_t)size)) : nullptr;
  if (bytes) std::memcpy(bytes, oggpack_get_buffer(&b), (size_t)size);
  oggpack_writeclear(&b);
  if (!bytes) return false;
  packet->packet = bytes;
  packet->bytes = size;
  packet->packetno = 1;
  return true;
}

}  // namespace vlm
