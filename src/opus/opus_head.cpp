#include "opus/opus_head.h"

#include <cstring>

#include "vlm/endian.h"

namespace vlm {

bool ParseOpusHead(std::span<const uint8_t> p, OpusHead& head) {
  head = OpusHead();
  if (p.size() < OpusHead::kMinSize || std::memcmp(p.data(), "OpusHead", 8) != 0) return false;
  // A change of the upper four bits marks a version that older readers must
  // not take (RFC 7845, 5.1).
  if (p[8] >= 16 || p[9] == 0) return false;
  head.version = p[8];
  head.channels = p[9];
  head.preSkip = LoadLE16(p.data() + 10);
  head.inputRate = LoadLE32(p.data() + 12);
  head.mappingFamily = p[18];
  return true;
}

}  // namespace vlm
