#include "musepack/mpc_stream_header.h"

#include <cstring>

#include "vlm/endian.h"

namespace vlm {
namespace {

bool HasSv7Marker(const uint8_t (&b)[kMpcHeaderSize]) { return std::memcmp(b, "MP+", 3) == 0; }

// The stream version byte of the SV7 layout; 0 when the marker is missing.
uint32_t MarkedVersion(const uint8_t (&b)[kMpcHeaderSize]) { return HasSv7Marker(b) ? b[3] : 0; }

// Fields of the first word of the SV4-SV6 layout, most significant bit first.
struct OldLayoutWord {
  explicit OldLayoutWord(uint32_t w)
      : bitRate(w >> 23),
        intensityStereo((w >> 22) & 1),
        midSide((w >> 21) & 1),
        version((w >> 11) & 0x3FF),
        blockSize(w & 0x3F) {}
  uint32_t bitRate;
  uint32_t intensityStereo;
  uint32_t midSide;
  uint32_t version;
  uint32_t blockSize;
};

}  // namespace

MpcStreamHeader DecodeMpcStreamHeader(const uint8_t (&b)[kMpcHeaderSize]) {
  MpcStreamHeader h;
  const uint32_t w0 = LoadLE32(b), w1 = LoadLE32(b + 4), w2 = LoadLE32(b + 8);
  h.streamVersion = MarkedVersion(b);
  if (h.streamVersion >= 7) {
    h.frames = w1;
    h.midSide = (w2 >> 30) & 1;
    const uint32_t profileField = (w2 >> 20) & 0xF;
    h.profile = profileField >= 8 ? (int16_t)(profileField - 8) : 6;
  } else {
    const OldLayoutWord f(w0);
    h.bitRateField = f.bitRate;
    h.midSide = f.midSide;
    h.streamVersion = f.version;
    h.frames = h.streamVersion < 5 ? (w1 >> 16) : w1;
    h.profile = 6;
  }
  // Streams before SV6 count one frame more than they hold.
  if (h.streamVersion < 6 && h.frames > 0) h.frames -= 1;
  return h;
}

bool IsSupportedMpcStreamHeader(const uint8_t (&b)[kMpcHeaderSize]) {
  const uint32_t marked = MarkedVersion(b);
  if (marked >= 7) return marked == 7 && ((LoadLE32(b + 8) >> 31) & 1) == 0;
  const OldLayoutWord f(LoadLE32(b));
  return f.bitRate == 0 && f.intensityStereo == 0 && f.blockSize == 1 && f.version >= 4 && f.version <= 6;
}

}  // namespace vlm
