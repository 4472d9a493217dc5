#include "flac/stream_info.h"

#include "vlm/endian.h"

namespace vlm {

bool ParseStreamInfo(const uint8_t* b, size_t size, FlacStreamInfo& info) {
  info = FlacStreamInfo();
  if (size < FlacStreamInfo::kSize) return false;
  // After the block and frame sizes (2+2+3+3 bytes): rate (20 bits),
  // channels - 1 (3), bits per sample - 1 (5), total samples (36).
  info.sampleRate = ((uint32_t)b[10] << 12) | ((uint32_t)b[11] << 4) | (b[12] >> 4);
  info.channels = ((b[12] >> 1) & 0x7) + 1u;
  info.bitsPerSample = (((b[12] & 0x1u) << 4) | (b[13] >> 4)) + 1u;
  info.totalSamples = ((uint64_t)(b[13] & 0x0F) << 32) | LoadBE32(b + 14);
  return true;
}

}  // namespace vlm
