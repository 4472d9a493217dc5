// A FLAC stream longer than the 32-bit properties can say: Samples and
// Duration saturate as they always did, and their 64-bit twins of
// ISonometa3 give the exact values of STREAMINFO's 36-bit sample count.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

using vlmtest::Bytes;

// "fLaC" and a last STREAMINFO block: 8 kHz, mono, 16 bits, the count given.
Bytes FlacWithSamples(uint64_t samples) {
  Bytes b = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34, 0x10, 0x00, 0x10, 0x00, 0, 0, 0, 0, 0, 0};
  const uint32_t rate = 8000;
  b.push_back((uint8_t)(rate >> 12));
  b.push_back((uint8_t)(rate >> 4));
  b.push_back((uint8_t)(((rate & 0xF) << 4) | (0 << 1) | 0));  // 1 channel, bits-1 = 15
  b.push_back((uint8_t)(0xF0 | ((samples >> 32) & 0xF)));
  for (int sh : {24, 16, 8, 0}) b.push_back((uint8_t)(samples >> sh));
  b.resize(8 + 4 + 34, 0);
  return b;
}

TEST(FlacWideCounts, TheTwinsTellWhatTheThirtyTwoBitPropertiesCannot) {
  vlmtest::TempDir dir;
  const struct {
    uint64_t samples;
    LONG narrowSamples, narrowDuration;
  } cases[] = {
      {80000, 80000, 10000},
      {0xF00000000ull, INT32_MAX, INT32_MAX},  // 64424509440 samples: 93 days at 8 kHz
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.samples);
    const std::string path = dir.File("long.flac");
    vlmtest::WriteFile(path, FlacWithSamples(c.samples));
    auto o = vlmtest::NewObject();
    vlm::ComPtr<ISonometa3> v3;
    ASSERT_EQ(o->QueryInterface(IID_ISonometa3, v3.outVoid()), S_OK);
    ASSERT_EQ(o->GetAudioInformation(vlmtest::B(path).get()), S_OK);
    LONG samples = 0, duration = 0;
    o->get_Samples(&samples);
    o->get_Duration(&duration);
    EXPECT_EQ(samples, c.narrowSamples);
    EXPECT_EQ(duration, c.narrowDuration);
    LONGLONG samples64 = 0;
    double duration64 = 0;
    ASSERT_EQ(v3->get_Samples64(&samples64), S_OK);
    ASSERT_EQ(v3->get_Duration64(&duration64), S_OK);
    EXPECT_EQ(samples64, (LONGLONG)c.samples);
    EXPECT_EQ(duration64, (double)(c.samples / 8));  // milliseconds at 8 kHz
  }
}

}  // namespace
