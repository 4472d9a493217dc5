// The information frame made byte by byte: where a Xing header sits by
// version and channel mode, its optional fields, the LAME header's delay and
// padding, a VBRI header, and frames cut short at every length (read only as
// far as they hold, never beyond).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mpeg/info_frame.h"
#include "mpeg/mpeg_streams.h"

using namespace mpegtest;

namespace {

void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (24 - 8 * i));
}

// A Xing ("Xing" or "Info") header at `at` with the given flags (the frame
// count 1234 when flag 1 says so), and behind it a LAME header with a delay
// of 576 and a padding of 1000 samples.
Bytes XingFrame(uint32_t header, size_t at, const char* tag, uint32_t flags) {
  Bytes b = Frame(header);
  std::memcpy(&b[at], tag, 4);
  Put32(b, at + 4, flags);
  size_t field = at + 8;
  if (flags & 1) Put32(b, field, 1234), field += 4;
  if (flags & 2) field += 4;
  if (flags & 4) field += 100;
  if (flags & 8) field += 4;
  std::memcpy(&b[field], "LAME3.100", 9);
  const uint32_t gap = (576u << 12) | 1000u;
  b[field + 21] = (uint8_t)(gap >> 16), b[field + 22] = (uint8_t)(gap >> 8), b[field + 23] = (uint8_t)gap;
  return b;
}

Bytes VbriFrame() {
  Bytes b = Frame(kMpeg1L3_128);
  std::memcpy(&b[36], "VBRI", 4);
  Put32(b, 36 + 14, 777);
  return b;
}

// Cut to n bytes in a buffer of exactly that size.
vlm::InfoFrame ParseCut(const Bytes& frame, size_t n) {
  std::vector<uint8_t> cut(frame.begin(), frame.begin() + (ptrdiff_t)n);
  return vlm::ParseInfoFrame(cut.data(), cut.size());
}

TEST(InfoFrame, HeadersAndTheirFields) {
  struct Case {
    const char* name;
    Bytes frame;
    bool present;
    int64_t frames;
    int32_t delay, padding;
  } cases[] = {
      {"Xing, MPEG-1 stereo, every field", XingFrame(kMpeg1L3_128, 36, "Xing", 15), true, 1234, 576, 1000},
      {"Info, MPEG-1 stereo, frames only", XingFrame(kMpeg1L3_128, 36, "Info", 1), true, 1234, 576, 1000},
      {"Xing without a frame count", XingFrame(kMpeg1L3_128, 36, "Xing", 6), true, -1, 576, 1000},
      {"Xing, MPEG-2 mono", XingFrame(kMpeg2L3_80, 13, "Xing", 15), true, 1234, 576, 1000},
      {"Xing at the stereo place of a mono frame", XingFrame(kMpeg2L3_80, 21, "Xing", 15), false, -1, 0, 0},
      {"VBRI", VbriFrame(), true, 777, 0, 0},
      {"an audio frame", Frame(kMpeg1L3_128), false, -1, 0, 0},
      {"layer II", XingFrame(kMpeg1L2_160, 36, "Xing", 15), false, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vlm::InfoFrame info = ParseCut(c.frame, c.frame.size());
    EXPECT_EQ(info.present, c.present);
    EXPECT_EQ(info.frames, c.frames);
    EXPECT_EQ(info.encoderDelay, c.delay);
    EXPECT_EQ(info.encoderPadding, c.padding);
  }
}

TEST(InfoFrame, CutShortAtEveryLength) {
  const Bytes frame = XingFrame(kMpeg1L3_128, 36, "Xing", 15);
  const size_t lameEnd = 36 + 8 + 4 + 4 + 100 + 4 + 24;
  for (size_t n = 0; n <= frame.size(); ++n) {
    SCOPED_TRACE(n);
    const vlm::InfoFrame info = ParseCut(frame, n);
    EXPECT_EQ(info.present, n >= 36 + 8);
    EXPECT_EQ(info.frames, n >= 36 + 12 ? 1234 : -1);
    EXPECT_EQ(info.encoderDelay, n >= lameEnd ? 576 : 0);
  }
  const Bytes vbri = VbriFrame();
  for (size_t n = 0; n <= vbri.size(); ++n) EXPECT_EQ(ParseCut(vbri, n).frames, n >= 36 + 18 ? 777 : -1) << n;
}

}  // namespace
