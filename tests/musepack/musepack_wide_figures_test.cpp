// Figures past the signed 32-bit fields: made in 64 bits and held at the
// fields' top, never wrapped, whatever the header's counts say.
#include <gtest/gtest.h>

#include <cstdint>

#include "musepack/mpc_builders.h"

using namespace mpctest;
using vlmtest::TempDir;

namespace {

// 2^31 - 1, the largest value of a signed 32-bit field.
constexpr LONG kTop = 2147483647;

TEST(MusepackWideFigures, HeldAtTheTopNeverWrapped) {
  OldStream sv4NoFrames, sv5NoFrames, sv6AllFrames;
  sv4NoFrames.version = 4;
  // No frames is the low edge: samples and duration must both be 0.
  sv4NoFrames.frameWord = 0;
  sv5NoFrames.version = 5;
  sv5NoFrames.frameWord = 0;
  sv6AllFrames.frameWord = 0xFFFFFFFF;
  Sv7 sv7AllFrames, sv7;
  // At 1152 samples a frame this is about 4.9 * 10^12 samples, far past kTop, and so is the
  // duration in milliseconds.
  sv7AllFrames.frames = 0xFFFFFFFF;
  struct {
    const char* name;
    Bytes header;
    uintmax_t length;
    // Samples count 2304 a frame but the duration 1152: 10000 frames give 23040000 samples and
    // 261224 ms. The divisor is the float 44.1f widened to double, not the double 44.1.
    LONG samples, duration, size;
  } cases[] = {
      {"SV4 without frames", Header(sv4NoFrames), 100000, 0, 0, 100000},
      {"SV5 without frames", Header(sv5NoFrames), 100000, 0, 0, 100000},
      {"SV6 with 2^32-1 frames", Header(sv6AllFrames), 100000, kTop, kTop, 100000},
      {"SV7 with 2^32-1 frames", Header(sv7AllFrames), 100000, kTop, kTop, 100000},
      // A sparse file of 3 GB.
      {"SV7 of 3 GB", Header(sv7), 3000000000u, 10000 * 2304, (LONG)(10000.0 * 1152 / (double)44.1f), kTop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir.File("w.mpc");
    WriteStream(path, c.header, c.length);
    Reported r = ReadThroughObject(path);
    EXPECT_EQ(r.type, TYPE_MPC);
    EXPECT_EQ(r.samples, c.samples);
    EXPECT_EQ(r.duration, c.duration);
    EXPECT_EQ(r.size, c.size);
  }
}

TEST(MusepackWideFigures, Sv8SampleCountsPastTheFields) {
  struct {
    const char* name;
    uint64_t samples;
    // Adding 22050, half the rate, rounds to the nearest millisecond: 2^31 samples last 48695774
    // ms, which fits although the count is one past kTop. For 2^62 the product with 1000 would
    // overflow even 64 bits, so kTop is given directly.
    LONG duration;
  } cases[] = {
      {"2^62 samples", uint64_t{1} << 62, kTop},
      {"2^31 samples", uint64_t{1} << 31, (LONG)(((uint64_t{1} << 31) * 1000 + 22050) / 44100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sv8Header h;
    h.samples = c.samples;
    TempDir dir;
    std::string path = dir.File("s.mpc");
    vlmtest::WriteFile(path, Sv8File({StreamHeader(h), EncoderInfo(80), AudioPacket(500), StreamEnd()}));
    Reported r = ReadThroughObject(path);
    EXPECT_EQ(r.type, TYPE_MPC);
    EXPECT_EQ(r.samples, kTop);
    EXPECT_EQ(r.duration, c.duration);
  }
}

}  // namespace
