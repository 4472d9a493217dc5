// An MPEG file past 2 GiB (sparse: frames, then a hole): Size and Samples
// held at the fields' top, the duration made from the exact count.
#include <gtest/gtest.h>
#include <unistd.h>

#include "mpeg/mpeg_streams.h"
#include "support/reported_fields.h"

using namespace mpegtest;

namespace {

TEST(MpegWideFigures, AFileOf3GBHoldsItsFiguresAtTheTop) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("big.mp3");
  vlmtest::WriteFile(path, Frames(kMpeg1L3_128, 200));
  const off_t length = 3000000000;
  ASSERT_EQ(::truncate(path.c_str(), length), 0);
  auto o = vlmtest::NewObject();
  o->put_mp3FastAnalysis(VARIANT_TRUE);
  ASSERT_EQ(o->GetAudioInformation(vlmtest::B(path).get()), S_OK);
  LONG size = 0, samples = 0, duration = 0;
  o->get_Size(&size);
  o->get_Samples(&samples);
  o->get_Duration(&duration);
  // The estimate counts 417-byte frames of 1152 samples over the whole file.
  const int64_t frames = length / 417;
  EXPECT_EQ(size, 2147483647);
  EXPECT_EQ(samples, 2147483647);
  EXPECT_EQ(duration, (LONG)((frames * 1152 * 1000 + 22050) / 44100));
}

}  // namespace
