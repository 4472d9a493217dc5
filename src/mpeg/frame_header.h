// The four-byte header that opens every MPEG audio frame (ISO/IEC 11172-3,
// ISO/IEC 13818-3 and the MPEG 2.5 extension), and the frame conventions the
// analysis and the handler share.
#pragma once
#include <cstdint>

#include "vlm/endian.h"

namespace vlm {

class CFrameHeader {
 public:
  CFrameHeader() = default;
  virtual ~CFrameHeader();

  // The four bytes, first byte most significant.
  void SetHeader(const uint8_t* bytes);
  uint32_t word() const { return word_; }

  int IsValid() const;
  // 1 MPEG-1, 2 MPEG-2, 3 MPEG 2.5, 0 reserved.
  int GetVersion() const;
  // 1, 2 or 3 (4 for the reserved layer id).
  int GetLayer() const;
  // kbit/s.
  int GetBitrate() const;
  // Hz.
  int GetFrequency() const;
  // 1 single channel, 2 stereo or dual channel, 3 joint stereo.
  int GetChannelMode() const;
  int GetPadding() const;

 private:
  uint32_t word_ = 0;
};

// Every frame of a file passes through these, so they are inline.
namespace frame_tables {
// Rows by layer (I, II, III), columns by bit-rate index 0 to 15.
inline constexpr int16_t kMpeg1Rates[3][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
};
// ISO/IEC 13818-3: layer I, then the row layers II and III share.
inline constexpr int16_t kMpeg2Rates[2][16] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};
// By version id (00 MPEG 2.5, 01 reserved, 10 MPEG-2, 11 MPEG-1).
inline constexpr int32_t kFrequencies[4][3] = {
    {11025, 12000, 8000},
    {0, 0, 0},
    {22050, 24000, 16000},
    {44100, 48000, 32000},
};

// Every bit rate above is a multiple of 8 kbit/s, up to 448: a tally can
// count them in 57 bins.
inline constexpr int kRateGrain = 8;
inline constexpr int kHighestRate = 448;
constexpr bool RatesFitTheGrain() {
  for (const auto& row : kMpeg1Rates)
    for (int16_t rate : row)
      if (rate % kRateGrain != 0 || rate > kHighestRate) return false;
  for (const auto& row : kMpeg2Rates)
    for (int16_t rate : row)
      if (rate % kRateGrain != 0 || rate > kHighestRate) return false;
  return true;
}
static_assert(RatesFitTheGrain());

}  // namespace frame_tables

// Bytes of a nominal frame: 144000 * kbit/s / Hz, halved for MPEG-2 and 2.5
// (layer II included, so that counts of such frames times the samples per
// frame, 1152 or 576, give the right duration). Padding is not part of it;
// 0 when frequency is 0.
constexpr int NominalFrameLength(int bitrate, int frequency, int version) {
  if (frequency <= 0) return 0;
  int length = 144000 * bitrate / frequency;
  if (version == 2 || version == 3) length /= 2;
  return length;
}

// The fields of a header word, first byte most significant. Usable at
// compile time, so that tables of frame steps are made from these same rules.
namespace header_word {

constexpr bool IsValid(uint32_t word) {
  if ((word & 0xFFE00000u) != 0xFFE00000u) return false;
  if (((word >> 19) & 3) == 1) return false;
  if (((word >> 17) & 3) == 0) return false;
  uint32_t rateIndex = (word >> 12) & 15;
  if (rateIndex == 0 || rateIndex == 15) return false;
  if (((word >> 10) & 3) == 3) return false;
  if ((word & 3) == 2) return false;
  return true;
}

constexpr int Version(uint32_t word) {
  switch ((word >> 19) & 3) {
    case 3: return 1;
    case 2: return 2;
    case 0: return 3;
    default: return 0;
  }
}

constexpr int Layer(uint32_t word) { return 4 - (int)((word >> 17) & 3); }

constexpr int Bitrate(uint32_t word) {
  int layer = Layer(word);
  if (layer < 1 || layer > 3) return 0;
  uint32_t rateIndex = (word >> 12) & 15;
  if (word & (1u << 19)) return frame_tables::kMpeg1Rates[layer - 1][rateIndex];
  return frame_tables::kMpeg2Rates[layer == 1 ? 0 : 1][rateIndex];
}

constexpr int Frequency(uint32_t word) {
  uint32_t index = (word >> 10) & 3;
  if (index == 3) return 0;
  return frame_tables::kFrequencies[(word >> 19) & 3][index];
}

constexpr int ChannelMode(uint32_t word) {
  switch ((word >> 6) & 3) {
    case 3: return 1;
    case 1: return 3;
    default: return 2;
  }
}

constexpr int Padding(uint32_t word) { return (int)((word >> 9) & 1); }

}  // namespace header_word

inline void CFrameHeader::SetHeader(const uint8_t* bytes) { word_ = LoadBE32(bytes); }
inline int CFrameHeader::IsValid() const { return header_word::IsValid(word_) ? 1 : 0; }
inline int CFrameHeader::GetVersion() const { return header_word::Version(word_); }
inline int CFrameHeader::GetLayer() const { return header_word::Layer(word_); }
inline int CFrameHeader::GetBitrate() const { return header_word::Bitrate(word_); }
inline int CFrameHeader::GetFrequency() const { return header_word::Frequency(word_); }
inline int CFrameHeader::GetChannelMode() const { return header_word::ChannelMode(word_); }
inline int CFrameHeader::GetPadding() const { return header_word::Padding(word_); }

}  // namespace vlm
