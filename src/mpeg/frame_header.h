// The four-byte header that opens every MPEG audio frame (ISO/IEC 11172-3,
// ISO/IEC 13818-3 and the MPEG 2.5 extension), and the frame conventions the
// analysis and the handler share.
#pragma once
#include <cstdint>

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

// Bytes of a nominal frame: 144000 * kbit/s / Hz, halved for MPEG-2 and 2.5
// (layer II included, so that counts of such frames times SamplesPerFrame
// give the right duration). Padding is not part of it; 0 when frequency is 0.
int NominalFrameLength(int bitrate, int frequency, int version);
// 1152 for MPEG-1, 576 for MPEG-2 and 2.5.
int SamplesPerFrame(int version);

}  // namespace vlm
