#include "musepack/mpc_sv8_stream.h"

#include <array>
#include <cstring>
#include <vector>

#include "vlm/endian.h"

namespace vlm {
namespace {

constexpr int kMaxSizeBytes = 9;
constexpr size_t kKeySize = 2;
constexpr uint32_t kRates[8] = {44100, 48000, 37800, 32000, 0, 0, 0, 0};
// Header packets come in a handful before the audio; a run this long without
// an audio packet is not a stream worth reading further.
constexpr int kMaxHeaderPackets = 256;
// The payloads read are a few bytes long in every encoder; no more of a
// larger one is taken (its CRC then cannot match).
constexpr size_t kMaxPayloadRead = 4096;

// The header packets lie in the first few hundred bytes: they are read in
// one go, and only reads beyond that window reach the file.
class HeadWindow final : public ByteSource {
 public:
  HeadWindow(const ByteSource& data, size_t window) : data_(data) {
    head_.resize((size_t)std::min<uint64_t>(window, data.size()));
    head_.resize(data.ReadAt(0, head_.data(), head_.size()));
  }
  int64_t Length() const override { return data_.Length(); }
  size_t ReadAt(uint64_t offset, void* out, size_t n) const override {
    if (offset <= head_.size() && n <= head_.size() - offset) {
      if (n) std::memcpy(out, head_.data() + offset, n);
      return n;
    }
    return data_.ReadAt(offset, out, n);
  }

 private:
  const ByteSource& data_;
  std::vector<uint8_t> head_;
};
constexpr size_t kHeadWindow = 4096;

struct Packet {
  char key[2];
  uint64_t offset;   // of the key
  uint64_t size;     // the whole packet
  int headerSize;    // key and size bytes
};

bool IsKeyLetter(uint8_t c) { return c >= 'A' && c <= 'Z'; }

std::optional<Packet> ReadPacketAt(const ByteSource& data, uint64_t at, uint64_t streamEnd) {
  uint8_t b[kKeySize + kMaxSizeBytes];
  if (at >= streamEnd) return std::nullopt;
  const size_t n = data.ReadAt(at, b, (size_t)std::min<uint64_t>(sizeof b, streamEnd - at));
  if (n < kKeySize + 1 || !IsKeyLetter(b[0]) || !IsKeyLetter(b[1])) return std::nullopt;
  Packet p{{(char)b[0], (char)b[1]}, at, 0, 0};
  const int sizeBytes = DecodeSv8Size(std::span<const uint8_t>(b + kKeySize, n - kKeySize), p.size);
  if (sizeBytes == 0) return std::nullopt;
  p.headerSize = (int)kKeySize + sizeBytes;
  // A packet past the end of the stream, or one smaller than its own key and
  // size, ends the walk.
  if (p.size < (uint64_t)p.headerSize || p.size > streamEnd - at) return std::nullopt;
  return p;
}

bool Is(const Packet& p, const char* key) { return p.key[0] == key[0] && p.key[1] == key[1]; }

std::vector<uint8_t> Payload(const ByteSource& data, const Packet& p) {
  std::vector<uint8_t> bytes((size_t)std::min<uint64_t>(p.size - (uint64_t)p.headerSize, kMaxPayloadRead));
  bytes.resize(data.ReadAt(p.offset + (uint64_t)p.headerSize, bytes.data(), bytes.size()));
  return bytes;
}

// The stream header: CRC, version, sample count and beginning silence (size
// groups), then rate index and bands, then channels, mid-side and the
// packet's frame count as a power of four.
bool ParseStreamHeader(std::span<const uint8_t> p, Sv8Stream& s) {
  if (p.size() < 5) return false;
  s.headerCrcMatches = LoadBE32(p.data()) == Sv8Crc32(p.subspan(4));
  s.streamVersion = p[4];
  size_t at = 5;
  const int a = DecodeSv8Size(p.subspan(at), s.sampleCount);
  if (a == 0) return false;
  at += (size_t)a;
  const int b = DecodeSv8Size(p.subspan(at), s.beginSilence);
  if (b == 0 || p.size() - at - (size_t)b < 2) return false;
  at += (size_t)b;
  s.frequency = kRates[p[at] >> 5];
  s.channels = (p[at + 1] >> 4) + 1;
  s.midSide = (p[at + 1] >> 3) & 1;
  s.framesPerPacket = 1u << (2 * (p[at + 1] & 7));
  return s.streamVersion == 8 && s.frequency != 0;
}

void ParseReplayGain(std::span<const uint8_t> p, Sv8Stream& s) {
  if (p.size() < 9) return;
  s.hasReplayGain = true;
  s.replayGainVersion = p[0];
  s.titleGain = (int16_t)LoadBE16(&p[1]);
  s.titlePeak = LoadBE16(&p[3]);
  s.albumGain = (int16_t)LoadBE16(&p[5]);
  s.albumPeak = LoadBE16(&p[7]);
}

void ParseEncoderInfo(std::span<const uint8_t> p, Sv8Stream& s) {
  if (p.size() < 4) return;
  s.hasEncoderInfo = true;
  s.profileEighths = p[0] >> 1;
  s.pns = p[0] & 1;
  s.encoderMajor = p[1];
  s.encoderMinor = p[2];
  s.encoderBuild = p[3];
}

// The audio ends at the seek table when the header points at one behind the
// audio, else before a closing stream end packet, else at the stream's end.
uint64_t AudioEnd(const ByteSource& data, uint64_t seekTable, uint64_t audioStart, uint64_t streamEnd) {
  if (seekTable > audioStart) {
    std::optional<Packet> p = ReadPacketAt(data, seekTable, streamEnd);
    if (p && Is(*p, "ST")) return seekTable;
  }
  uint8_t tail[3];
  if (streamEnd - audioStart >= sizeof tail && data.ReadAt(streamEnd - sizeof tail, tail, sizeof tail) == sizeof tail &&
      std::memcmp(tail, "SE\x03", 3) == 0)
    return streamEnd - sizeof tail;
  return streamEnd;
}

}  // namespace

int DecodeSv8Size(std::span<const uint8_t> bytes, uint64_t& value) {
  uint64_t v = 0;
  for (size_t i = 0; i < bytes.size() && i < (size_t)kMaxSizeBytes; ++i) {
    v = (v << 7) | (bytes[i] & 0x7F);
    if (!(bytes[i] & 0x80)) {
      value = v;
      return (int)i + 1;
    }
  }
  return 0;
}

uint32_t Sv8Crc32(std::span<const uint8_t> bytes) {
  static const std::array<uint32_t, 256> kTable = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::optional<Sv8Stream> ReadSv8Stream(const ByteSource& file, uint64_t streamEnd) {
  const HeadWindow data(file, kHeadWindow);
  streamEnd = std::min(streamEnd, data.size());
  uint8_t magic[4];
  if (data.ReadAt(0, magic, 4) != 4 || std::memcmp(magic, "MPCK", 4) != 0) return std::nullopt;

  Sv8Stream s;
  bool haveHeader = false;
  uint64_t seekTable = 0;
  uint64_t at = 4;
  for (int n = 0; n < kMaxHeaderPackets; ++n) {
    std::optional<Packet> p = ReadPacketAt(data, at, streamEnd);
    if (!p || Is(*p, "SE")) break;
    if (Is(*p, "AP")) {
      s.audioStart = at;
      break;
    }
    if (Is(*p, "SH") && !haveHeader) {
      if (!ParseStreamHeader(Payload(data, *p), s)) return std::nullopt;
      haveHeader = true;
    } else if (Is(*p, "RG") && !s.hasReplayGain) {
      ParseReplayGain(Payload(data, *p), s);
    } else if (Is(*p, "EI") && !s.hasEncoderInfo) {
      ParseEncoderInfo(Payload(data, *p), s);
    } else if (Is(*p, "SO")) {
      // The seek table's offset counts from this packet's key.
      std::vector<uint8_t> payload = Payload(data, *p);
      uint64_t offset = 0;
      if (DecodeSv8Size(payload, offset) != 0 && offset <= streamEnd - at) seekTable = at + offset;
    }
    at += p->size;
  }
  if (!haveHeader) return std::nullopt;
  if (s.audioStart != 0) s.audioEnd = AudioEnd(data, seekTable, s.audioStart, streamEnd);
  return s;
}

}  // namespace vlm
