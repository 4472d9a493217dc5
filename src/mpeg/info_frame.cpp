#include "mpeg/info_frame.h"

#include <cstring>

#include "mpeg/frame_header.h"

namespace vlm {

namespace {

// Where the Xing header starts: behind the four header bytes and the layer III
// side information, 32 bytes (MPEG-1) or 17 (MPEG-2 and 2.5) for two
// channels, 17 or 9 for one.
size_t XingOffset(const CFrameHeader& header) {
  const bool mono = header.GetChannelMode() == 1;
  if (header.GetVersion() == 1) return 4 + (mono ? 17 : 32);
  return 4 + (mono ? 9 : 17);
}

// The VBRI header sits 32 bytes behind the header in every version.
constexpr size_t kVbriOffset = 4 + 32;
constexpr size_t kVbriFramesAt = 14;  // tag, version, delay, quality, bytes

// Xing flags: which optional fields follow the flags, in this order.
constexpr uint32_t kXingFrames = 1, kXingBytes = 2, kXingToc = 4, kXingQuality = 8;
constexpr size_t kTocSize = 100;

// The LAME header follows the Xing fields: a nine-byte encoder version, then
// at byte 21 the delay and the padding, twelve bits each.
constexpr size_t kLameDelayAt = 21;
constexpr size_t kLameSize = 24;

bool Holds(size_t n, size_t at, size_t length) { return at <= n && length <= n - at; }

void ReadLameHeader(const uint8_t* frame, size_t n, size_t at, InfoFrame& info) {
  if (!Holds(n, at, kLameSize)) return;
  const uint8_t* lame = frame + at;
  // The version texts of lame and of the libraries that write its header.
  if (std::memcmp(lame, "LAME", 4) != 0 && std::memcmp(lame, "Lavf", 4) != 0 && std::memcmp(lame, "Lavc", 4) != 0)
    return;
  const uint8_t* gap = lame + kLameDelayAt;
  info.encoderDelay = (gap[0] << 4) | (gap[1] >> 4);
  info.encoderPadding = ((gap[1] & 0x0F) << 8) | gap[2];
}

}  // namespace

InfoFrame ParseInfoFrame(const uint8_t* frame, size_t n) {
  InfoFrame info;
  if (n < 4) return info;
  CFrameHeader header;
  header.SetHeader(frame);
  if (!header.IsValid() || header.GetLayer() != 3) return info;

  size_t at = XingOffset(header);
  if (Holds(n, at, 8) && (std::memcmp(frame + at, "Xing", 4) == 0 || std::memcmp(frame + at, "Info", 4) == 0)) {
    info.present = true;
    const uint32_t flags = LoadBE32(frame + at + 4);
    at += 8;
    if (flags & kXingFrames) {
      if (!Holds(n, at, 4)) return info;
      info.frames = LoadBE32(frame + at);
      at += 4;
    }
    if (flags & kXingBytes) at += 4;
    if (flags & kXingToc) at += kTocSize;
    if (flags & kXingQuality) at += 4;
    ReadLameHeader(frame, n, at, info);
    return info;
  }
  if (Holds(n, kVbriOffset, kVbriFramesAt + 4) && std::memcmp(frame + kVbriOffset, "VBRI", 4) == 0) {
    info.present = true;
    info.frames = LoadBE32(frame + kVbriOffset + kVbriFramesAt);
  }
  return info;
}

}  // namespace vlm
