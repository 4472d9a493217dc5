// The fixtures whose type has a writer, each with the tag versions to try
// (1 and 2 for MPEG, 1 for the rest), for the tests that write every format.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vlmtest {

struct WrittenFixture {
  std::string path;
  short tagVersion;
  std::string extension;  // ".wav"
  bool cues;              // the format keeps cue points
};

std::vector<WrittenFixture> WrittenFixtures();
// One of them for each writable extension and tag version.
std::vector<WrittenFixture> OneFixturePerFormat();
std::string WrittenFixtureName(const ::testing::TestParamInfo<WrittenFixture>& info);
// The text of the calling thread's error record, "" when there is none.
std::string TakeErrorText();

}  // namespace vlmtest
