// Every writer, made to fail at each file-changing call in turn, says so,
// leaves the original byte for byte as it was and no temporary file behind;
// once no call fails, the write says it happened and it did.
#include <gtest/gtest.h>

#include <filesystem>

#include "object/format_table.h"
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
      const std::string title = "A title long enough to move things around in the file";
      o->put_infoTitle(vlmtest::B(title).get());
      o->put_infoArtist(vlmtest::B("Someone").get());
      SHORT type = 0;
      o->get_Type(&type);
      const vlm::FormatDescriptor* format = vlm::FormatOfType(type);
      if (format && format->cuesWritable) o->InsertCue(10, 0, vlmtest::B("cue").get(), nullptr, nullptr, 0, 0, 0, 0);
      bool triggered;
      HRESULT hr;
      {
        vlmtest::FailingWrites failing(failAt);
        hr = o->SetAudioInformation(name.get());
        triggered = failing.triggered();
      }
      EXPECT_EQ(dir.Entries().size(), 1u) << "failAt " << failAt << ": a temporary file was left behind";
      if (!triggered) {
        // Every call passed: the write went through, and reads back.
        ASSERT_EQ(hr, S_OK) << "tag version " << version;
        if (format && format->write) {
          auto back = vlmtest::NewObject();
          back->put_mp3TagInfoVersion(version);
          back->GetAudioInformation(name.get());
          BSTR got = nullptr;
          back->get_infoTitle(&got);
          std::string read = vlmtest::Take(got);
          // ID3v1 tags hold the first 30 bytes.
          EXPECT_TRUE(read == title || read == title.substr(0, 30))
              << "tag version " << version << " read '" << read << "'";
        }
        break;
      }
      EXPECT_TRUE(FAILED(hr)) << "failAt " << failAt << ": a failed write reported success";
      ASSERT_EQ(vlmtest::ReadFile(path), original) << "failAt " << failAt << ", tag version " << version;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FailedWrite, ::testing::ValuesIn(vlmtest::AudioFixtures()),
                         vlmtest::FixtureTestName);

}  // namespace
