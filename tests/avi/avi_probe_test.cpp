// Which files are AVI files with audio, as the probe and the queries see it.
#include <gtest/gtest.h>

#include "avi/avi_builder.h"
#include "avi/avi_format.h"
#include "support/test_support.h"

using vlmtest::B;
using vlmtest::Bytes;

namespace {

TEST(AviProbe, AnswersOneOrMinusOne) {
  struct Case {
    const char* name;
    std::string path;
    int answer;
  };
  vlmtest::TempDir dir;
  vlmtest::WriteFile(dir.File("text.avi"), std::string("not a movie"));
  vlmtest::WriteFile(dir.File("empty.avi"), Bytes());
  // A RIFF file of another form type: the RIFF header alone must not be enough for the AVI probe.
  vlmtest::WriteFile(dir.File("wave.avi"), vlmtest::Riff("WAVE", {vlmtest::PcmFmt(1, 8000, 8), vlmtest::DataChunk(8)}));
  const Case cases[] = {
      {"pcm", vlmtest::FixturePath("avi/pcm_stereo.avi"), 1},
      {"mp3", vlmtest::FixturePath("avi/mp3_mono.avi"), 1},
      {"video and audio", vlmtest::FixturePath("avi/video_and_pcm.avi"), 1},
      {"video only", vlmtest::FixturePath("avi/video_only.avi"), -1},
      {"text", dir.File("text.avi"), -1},
      {"empty", dir.File("empty.avi"), -1},
      {"wave", dir.File("wave.avi"), -1},
      {"missing", dir.File("missing.avi"), -1},
      {"directory", dir.path(), -1},
  };
  // A missing file and a directory get the same -1 as a file of the wrong kind; the probe has no
  // separate answer for a file it cannot read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vlm::ProbeAVIFile(vlmtest::FileOnDisk(c.path)), c.answer);
  }
}

TEST(AviProbe, Queries) {
  auto o = vlmtest::NewObject();
  // 1 is neither VARIANT_TRUE, which is -1, nor VARIANT_FALSE, which is 0, so the first check
  // fails if the query leaves the answer unset.
  VARIANT_BOOL answer = 1;
  EXPECT_EQ(o->IsAVIFile(B(vlmtest::FixturePath("avi/pcm_stereo.avi")).get(), &answer), S_OK);
  EXPECT_EQ(answer, VARIANT_TRUE);
  EXPECT_EQ(o->IsAVIFile(B(vlmtest::FixturePath("avi/video_only.avi")).get(), &answer), S_OK);
  EXPECT_EQ(answer, VARIANT_FALSE);
  // AVI files are read for their format only, never for tags.
  EXPECT_EQ(o->IsInfoSupported(B(vlmtest::FixturePath("avi/pcm_stereo.avi")).get(), &answer), S_OK);
  EXPECT_EQ(answer, VARIANT_FALSE);

  // A text file: the search over every probe ends at the AVI probe's -1.
  vlmtest::TempDir dir;
  // The .dat ending names no audio format, so it gives the search no hint.
  std::string text = dir.File("readme.dat");
  vlmtest::WriteFile(text, std::string("plain words"));
  EXPECT_EQ(o->IsAudioFile(B(text).get(), &answer), S_OK);
  EXPECT_EQ(answer, VARIANT_FALSE);
  std::string movie = dir.File("movie.dat");
  // The same bytes as the AVI fixture under a neutral name: the search has to recognise them by
  // content. Together with the text file this shows both outcomes for one ending.
  vlmtest::WriteFile(movie, vlmtest::ReadFile(vlmtest::FixturePath("avi/pcm_stereo.avi")));
  EXPECT_EQ(o->IsAudioFile(B(movie).get(), &answer), S_OK);
  EXPECT_EQ(answer, VARIANT_TRUE);
}

}  // namespace
