// The type probe: the frame search's answer, checked against what else the
// file could be. The search takes any header-like pattern for a frame, and
// the frame count it estimates from the file's size passes the threshold
// for any large file, so a FLAC, MP4 or WAVE file would otherwise hit.
#include <cstring>

#include "common/container_magic.h"
#include "mpeg/file_window.h"
#include "mpeg/frame_header.h"
#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_format.h"

namespace vlm {
namespace {

constexpr int kMinimumFrames = 10;
// ID3v2 tags in a row before the content; more is no audio file.
constexpr int kMaxLeadingTags = 16;

// The whole size of an ID3v2 tag from its ten-byte header: the body's size
// in four 7-bit digits, and a ten-byte footer when flag 0x10 says so.
uint64_t Id3v2Extent(const uint8_t (&h)[10]) {
  const uint64_t body = ((uint64_t)(h[6] & 0x7F) << 21) | ((uint64_t)(h[7] & 0x7F) << 14) |
                        ((uint64_t)(h[8] & 0x7F) << 7) | (uint64_t)(h[9] & 0x7F);
  return 10 + body + ((h[5] & 0x10) ? 10 : 0);
}

// True when the file opens, perhaps behind ID3v2 tags, with the magic number
// of another container or codec. Looked at aside, so that another format's
// file costs no more than these few bytes.
bool NamesOtherContainer(FileWindow& file) {
  uint64_t at = 0;
  for (int i = 0; i <= kMaxLeadingTags; ++i) {
    uint8_t head[10] = {};
    const size_t n = file.ReadAside((int64_t)at, head, sizeof head);
    const ContainerMagic magic = MagicOf(std::span<const uint8_t>(head, n));
    if (magic != ContainerMagic::Id3v2) return magic != ContainerMagic::None;
    if (n < sizeof head) return false;
    at += Id3v2Extent(head);
  }
  return false;
}

// The length of a frame as ISO/IEC 11172-3 and 13818-3 define it, padding
// slot included: layer II frames carry 1152 samples in every version, layer
// III frames 576 outside MPEG-1.
int64_t StandardFrameLength(const CFrameHeader& h) {
  const int64_t bits = (int64_t)h.GetBitrate() * 1000;
  const int64_t rate = h.GetFrequency();
  if (rate <= 0) return 0;
  switch (h.GetLayer()) {
    case 1: return (12 * bits / rate + h.GetPadding()) * 4;
    case 2: return 144 * bits / rate + h.GetPadding();
    case 3: return (h.GetVersion() == 1 ? 144 : 72) * bits / rate + h.GetPadding();
    default: return 0;
  }
}

// A frame is real when the next one of the same version, layer and
// frequency begins exactly where its length ends.
bool NextFrameFollows(FileWindow& file, int64_t at) {
  uint8_t bytes[4];
  if (file.ReadAt(at, bytes, 4) != 4) return false;
  CFrameHeader first;
  first.SetHeader(bytes);
  const int64_t length = StandardFrameLength(first);
  if (!first.IsValid() || length <= 0 || file.ReadAt(at + length, bytes, 4) != 4) return false;
  CFrameHeader next;
  next.SetHeader(bytes);
  return next.IsValid() && next.GetVersion() == first.GetVersion() && next.GetLayer() == first.GetLayer() &&
         next.GetFrequency() == first.GetFrequency();
}

}  // namespace

int ProbeMPEGFile(const ByteSource& bytes) {
  FileWindow file(bytes);
  if (!file.ok() || NamesOtherContainer(file)) return 0;
  CMp3Info info;
  info.SearchFrames(file);
  if (info.firstFramePos < 0 || info.frameCount < kMinimumFrames) return 0;
  return NextFrameFollows(file, info.firstFramePos) ? info.layer : 0;
}

}  // namespace vlm
