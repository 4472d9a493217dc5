// Every writer, made to fail at each file-changing call in turn, leaves the
// original byte for byte as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "robustness/fixture_corpus.h"
#include "support/failing_writes.h"
#include "support/test_support.h"

namespace {

using vlmtest::Bytes;

class FailedWrite : public ::testing::TestWithParam<std::string> {};

TEST_P(FailedWrite, LeavesTheOriginal) {
  const std::string fixture = GetParam();
  vlmtest::TempDir dir;
  const std::string path = dir.File("song" + std::filesystem::path(fixture).extension().string());
  const Bytes original = vlmtest::ReadFile(fixture);
  vlm::Bstr name = vlmtest::B(path);
  for (SHORT version : {1, 2}) {
    for (int failAt = 1; failAt < 200; ++failAt) {
      vlmtest::WriteFile(path, original);
      auto o = vlmtest::NewObject();
      o->put_mp3TagInfoVersion(version);
      ASSERT_EQ(o->GetAudioInformation(name.get()), S_OK);
      o->put_infoTitle(vlmtest::B("A title long enough to move things around in the file").get());
      o->put_infoArtist(vlmtest::B("Someone").get());
      o->InsertCue(10, 0, vlmtest::B("cue").get(), nullptr, nullptr, 0, 0, 0, 0);
      bool triggered;
      {
        vlmtest::FailingWrites failing(failAt);
        o->SetAudioInformation(name.get());
        triggered = failing.triggered();
      }
      EXPECT_EQ(dir.Entries().size(), 1u) << "failAt " << failAt << ": a temporary file was left behind";
      if (!triggered) break;  // every call passed: the write went through
      ASSERT_EQ(vlmtest::ReadFile(path), original) << "failAt " << failAt << ", tag version " << version;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FailedWrite, ::testing::ValuesIn(vlmtest::AudioFixtures()),
                         vlmtest::FixtureTestName);

}  // namespace
