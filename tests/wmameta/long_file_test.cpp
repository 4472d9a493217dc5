// Sizes and durations beyond the signed 32-bit fields read as the largest
// value they hold, never wrapped or negative; shorter files read exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include "wmameta/asf_builder.h"
#include "wmameta/wma_object_helpers.h"

namespace {

using namespace asftest;
using vlmtest::B;

constexpr LONG kLargest = 2147483647;

struct LongCase {
  const char* name;
  uint64_t length;      // the file's length; bytes past the built file are a hole
  uint64_t playMs;      // play duration without the preroll
  LONG size, duration, samples;
};

class WmaLongFiles : public testing::TestWithParam<LongCase> {};

TEST_P(WmaLongFiles, SaturateAtTheLargestValue) {
  const LongCase& c = GetParam();
  vlmtest::TempDir dir;
  std::string path = dir.File("long.wma");
  vlmtest::Bytes file = File({FileProperties(0, (c.playMs + kPrerollMs) * 10000, kPrerollMs),
                              AudioStream(0x0161, 2, 44100, 16000, 16)});
  vlmtest::WriteFile(path, file);
  if (c.length) {
    ASSERT_EQ(::truncate(path.c_str(), (off_t)c.length), 0);
  }
  auto m = NewWmaMetadata();
  ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
  LONG size = 0, duration = 0, samples = 0;
  m->get_Size(&size);
  m->get_Duration(&duration);
  m->get_Samples(&samples);
  EXPECT_EQ(size, c.size ? c.size : (LONG)file.size());
  EXPECT_EQ(duration, c.duration);
  EXPECT_EQ(samples, c.samples);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WmaLongFiles,
    testing::Values(LongCase{"ThreeSeconds", 0, 3000, 0, 3000, 132300},
                    LongCase{"ThreeGibibytes", 3ull << 30, 3000, kLargest, 3000, 132300},
                    // 32 bits would wrap this one to 1 GiB.
                    LongCase{"FiveGibibytes", 5ull << 30, 3000, kLargest, 3000, 132300},
                    // 44100 x 50400 s is past 2^31 samples.
                    LongCase{"FourteenHours", 0, 50400000, 0, 50400000, kLargest},
                    LongCase{"ThirtyDays", 0, 30ull * 86400000, 0, kLargest, kLargest}),
    [](const testing::TestParamInfo<LongCase>& i) { return std::string(i.param.name); });

}  // namespace
