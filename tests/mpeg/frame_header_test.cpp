// Decoding of the four header bytes and the rule that accepts them.
#include <gtest/gtest.h>

#include "mpeg/frame_header.h"

namespace {

struct HeaderCase {
  uint8_t bytes[4];
  // Version 3 stands for MPEG 2.5. Channel mode is 1 for mono, 2 for stereo and 3 for joint
  // stereo. The nominal length leaves padding out, so the first two rows both expect 417.
  int version, layer, bitrate, frequency, channelMode, padding, nominalLength;
};

TEST(FrameHeader, DecodesTheStandardFields) {
  const HeaderCase cases[] = {
      {{0xFF, 0xFB, 0x90, 0x64}, 1, 3, 128, 44100, 3, 0, 417},
      {{0xFF, 0xFB, 0x92, 0x64}, 1, 3, 128, 44100, 3, 1, 417},
      {{0xFF, 0xF3, 0x90, 0xC4}, 2, 3, 80, 22050, 1, 0, 261},
      {{0xFF, 0xE3, 0x90, 0xC4}, 3, 3, 80, 11025, 1, 0, 522},
      {{0xFF, 0xFD, 0x90, 0x04}, 1, 2, 160, 44100, 2, 0, 522},
      {{0xFF, 0xFF, 0x90, 0x64}, 1, 1, 288, 44100, 3, 0, 940},
      {{0xFF, 0xFB, 0x90, 0x84}, 1, 3, 128, 44100, 2, 0, 417},  // dual channel counts as stereo
      {{0xFF, 0xFB, 0xE4, 0x00}, 1, 3, 320, 48000, 2, 0, 960},
      {{0xFF, 0xFB, 0x18, 0xC0}, 1, 3, 32, 32000, 1, 0, 144},
      {{0xFF, 0xF5, 0xE8, 0x00}, 2, 2, 160, 16000, 2, 0, 720},  // layer II halved as well
      {{0xFF, 0xF7, 0xE4, 0x00}, 2, 1, 256, 24000, 2, 0, 768},
      {{0xFF, 0xE3, 0x18, 0x00}, 3, 3, 8, 8000, 2, 0, 72},
      {{0xFF, 0xFA, 0x90, 0x67}, 1, 3, 128, 44100, 3, 0, 417},  // protection and emphasis 11 ignored
  };
  for (const HeaderCase& c : cases) {
    vlm::CFrameHeader h;
    h.SetHeader(c.bytes);
    SCOPED_TRACE(testing::Message() << std::hex << h.word());
    EXPECT_EQ(h.IsValid(), 1);
    EXPECT_EQ(h.GetVersion(), c.version);
    EXPECT_EQ(h.GetLayer(), c.layer);
    EXPECT_EQ(h.GetBitrate(), c.bitrate);
    EXPECT_EQ(h.GetFrequency(), c.frequency);
    EXPECT_EQ(h.GetChannelMode(), c.channelMode);
    EXPECT_EQ(h.GetPadding(), c.padding);
    // Neither layer nor padding is passed in; a caller stepping through frames adds the padding
    // itself. 144000 * 128 / 44100 gives 417 once truncated, and versions 2 and 3 take half: 80
    // kbit/s at 22050 Hz gives 522, then 261.
    EXPECT_EQ(vlm::NominalFrameLength(h.GetBitrate(), h.GetFrequency(), h.GetVersion()), c.nominalLength);
  }
}

TEST(FrameHeader, RefusesReservedAndFreeFormatFields) {
  // Except for the all-zero row, each entry spoils a single field of FF FB 90 64, a header the
  // test above accepts, so a refusal can be put down to that field.
  const uint8_t refused[][4] = {
      {0xFF, 0xFB, 0x00, 0x64},  // free format
      {0xFF, 0xFB, 0xF0, 0x64},  // bit-rate index 15
      {0xFF, 0xFB, 0x9C, 0x64},  // sampling-frequency index 3
      {0xFF, 0xFB, 0x90, 0x66},  // emphasis 10
      {0xFF, 0xEB, 0x90, 0x64},  // version id 01
      {0xFF, 0xF9, 0x90, 0x64},  // layer id 00
      {0xFF, 0xDB, 0x90, 0x64},  // one sync bit missing
      {0x7F, 0xFB, 0x90, 0x64},
      {0x00, 0x00, 0x00, 0x00},
  };
  for (const auto& bytes : refused) {
    // A new header object for each row keeps an earlier decode from affecting the result.
    vlm::CFrameHeader h;
    h.SetHeader(bytes);
    EXPECT_EQ(h.IsValid(), 0) << std::hex << h.word();
  }
}

}  // namespace
