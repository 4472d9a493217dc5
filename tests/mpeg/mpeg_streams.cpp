/*
 * Builds MPEG test files in memory as byte vectors, with no shared state. The bits of a 32-bit
 * header word select the rate and frequency, these give the frame length, and the frame is
 * repeated into a run. Tag blocks are made separately, ID3v2 frames being laid over an empty tag
 * whose size already counts them, and the pieces are then concatenated in file order.
 */
#include "mpeg/mpeg_streams.h"

#include <algorithm>
#include <cstring>

namespace mpegtest {

namespace {

int RateOf(uint32_t h) {
  static const int kV1[3][16] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}};
  static const int kV2[2][16] = {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
                                 {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
  int layer = 4 - (int)((h >> 17) & 3);
  int index = (int)((h >> 12) & 15);
  if (h & (1u << 19)) return kV1[layer - 1][index];
  // Below MPEG-1, layers II and III share one row.
  return kV2[layer == 1 ? 0 : 1][index];
}

// Rows follow the version bits: MPEG 2.5, reserved, MPEG-2, MPEG-1. The reserved row holds zeros,
// which FrameLength would divide by, and frequency index 3 has no column.
int HzOf(uint32_t h) {
  static const int kHz[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  return kHz[(h >> 19) & 3][(h >> 10) & 3];
}

}  // namespace

// The index is not masked and must be 0 to 15, or it spills into the neighbouring bits.
uint32_t WithRateIndex(uint32_t header, int index) { return (header & ~0xF000u) | ((uint32_t)index << 12); }

// For 0xFFE39AC4, 144000 * 80 / 8000 = 1440, halved to 720, plus the padding bit gives 721.
int FrameLength(uint32_t header) {
  int length = 144000 * RateOf(header) / HzOf(header);
  if (((header >> 19) & 3) != 3) length /= 2;
  return length + (int)((header >> 9) & 1);
}

Bytes Frame(uint32_t header) {
  Bytes b((size_t)FrameLength(header), 0);
  for (int i = 0; i < 4; ++i) b[(size_t)i] = (uint8_t)(header >> (24 - 8 * i));
  return b;
}

Bytes Frames(uint32_t header, int count) {
  Bytes out;
  Bytes one = Frame(header);
  for (int i = 0; i < count; ++i) out.insert(out.end(), one.begin(), one.end());
  return out;
}

Bytes FramesFilling(uint32_t header, size_t bytes) {
  // One frame beyond the quotient ensures enough bytes before the cut. For 1000000 bytes, 2399
  // frames are built and the last keeps only 34 bytes.
  Bytes out = Frames(header, (int)(bytes / (size_t)FrameLength(header)) + 1);
  out.resize(bytes);
  return out;
}

Bytes EmptyId3v2(size_t total, int major) {
  Bytes b(total, 0);
  // The stored size leaves out the 10-byte header, so total must be at least 10. It is split into
  // 7-bit digits: 3000 gives 2990, stored as 0, 0, 23, 46.
  size_t body = total - 10;
  const uint8_t head[6] = {'I', 'D', '3', (uint8_t)major, 0, 0};
  std::memcpy(b.data(), head, 6);
  b[6] = (uint8_t)((body >> 21) & 0x7F);
  b[7] = (uint8_t)((body >> 14) & 0x7F);
  b[8] = (uint8_t)((body >> 7) & 0x7F);
  b[9] = (uint8_t)(body & 0x7F);
  return b;
}

Bytes Id3v1(const std::string& title, const std::string& artist, const std::string& album,
            const std::string& year, const std::string& comment, int track, int genre) {
  Bytes b(128, 0);
  std::memcpy(b.data(), "TAG", 3);
  auto put = [&](size_t at, const std::string& s, size_t n) { std::memcpy(b.data() + at, s.data(), std::min(n, s.size())); };
  put(3, title, 30);
  put(33, artist, 30);
  put(63, album, 30);
  put(93, year, 4);
  // A nonzero track takes the comment's last two bytes: a zero at 125, which marks ID3v1.1, and
  // the number at 126.
  put(97, comment, track ? 28 : 30);
  if (track) b[126] = (uint8_t)track;
  b[127] = (uint8_t)genre;
  return b;
}

Bytes Id3v2Frame(const std::string& id, const Bytes& body) {
  Bytes b(id.begin(), id.end());
  uint32_t n = (uint32_t)body.size();
  for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(n >> (24 - 8 * i)));
  b.insert(b.end(), {0, 0});
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

Bytes Id3v2FrameOf(int major, const std::string& id, const Bytes& body, uint16_t flags, bool plainSize) {
  if (major == 3) {
    Bytes b = Id3v2Frame(id, body);
    b[8] = (uint8_t)(flags >> 8);
    b[9] = (uint8_t)flags;
    return b;
  }
  Bytes b(id.begin(), id.end());
  uint32_t n = (uint32_t)body.size();
  if (major == 2) {
    b.insert(b.end(), {(uint8_t)(n >> 16), (uint8_t)(n >> 8), (uint8_t)n});
  } else if (plainSize) {
    for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(n >> (24 - 8 * i)));
  } else {
    // Seven bits a byte, high digit first: 300 becomes 0, 0, 2, 44.
    for (int i = 0; i < 4; ++i) b.push_back((uint8_t)((n >> (21 - 7 * i)) & 0x7F));
  }
  if (major != 2) b.insert(b.end(), {(uint8_t)(flags >> 8), (uint8_t)flags});
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

Bytes Id3v2Tag(const Bytes& frames, size_t padding, int major) {
  Bytes tag = EmptyId3v2(10 + frames.size() + padding, major);
  std::copy(frames.begin(), frames.end(), tag.begin() + 10);
  return tag;
}

Bytes Latin(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Utf16(const std::u16string& text) {
  Bytes b = {0xFF, 0xFE};
  for (char16_t c : text) b.insert(b.end(), {(uint8_t)(c & 0xFF), (uint8_t)(c >> 8)});
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace mpegtest
