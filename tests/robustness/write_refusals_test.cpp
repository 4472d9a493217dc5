// Writes that must not happen, for every format with a writer: each fails
// with its own cause in the error record and leaves the file byte for byte
// (and its mode) as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "robustness/written_fixtures.h"
#include "state/errors.h"
#include "support/as_nobody.h"
#include "support/test_support.h"

namespace {

using vlmtest::Bytes;
using vlmtest::WrittenFixture;

class WriteRefusal : public ::testing::TestWithParam<WrittenFixture> {
 protected:
  void SetUp() override {
    path_ = dir_.File("song" + GetParam().extension);
    original_ = vlmtest::ReadFile(GetParam().path);
    vlmtest::WriteFile(path_, original_);
  }
  vlm::ComPtr<ISonometa2> Read(const std::string& path) {
    auto o = vlmtest::NewObject();
    o->put_mp3TagInfoVersion(GetParam().tagVersion);
    EXPECT_EQ(o->GetAudioInformation(vlmtest::B(path).get()), S_OK);
    return o;
  }
  HRESULT Write(ISonometa2* o, const std::string& path) { return o->SetAudioInformation(vlmtest::B(path).get()); }
  std::string Title(const std::string& path) {
    auto o = Read(path);
    BSTR t = nullptr;
    o->get_infoTitle(&t);
    return vlmtest::Take(t);
  }

  vlmtest::TempDir dir_;
  std::string path_;
  Bytes original_;
};

TEST_P(WriteRefusal, CuePointsTheFormatCannotHold) {
  auto o = Read(path_);
  o->put_infoTitle(vlmtest::B("with a cue").get());
  o->InsertCue(100, 0, vlmtest::B("a cue").get(), nullptr, nullptr, 0, 0, 0, 0);
  HRESULT hr = Write(o.get(), path_);
  if (GetParam().cues) {
    EXPECT_EQ(hr, S_OK);
    return;
  }
  EXPECT_EQ(hr, vlm::StatusOfFailure(vlm::Failure::InvalidOperation));
  EXPECT_NE(vlmtest::TakeErrorText().find("cue points of this format cannot be written"), std::string::npos);
  EXPECT_EQ(vlmtest::ReadFile(path_), original_);
  // Taking the cue out again leaves nothing the format cannot hold.
  o->DeleteCue();
  EXPECT_EQ(Write(o.get(), path_), S_OK);
  EXPECT_EQ(Title(path_), "with a cue");
}

TEST_P(WriteRefusal, AFileChangedSinceItWasRead) {
  auto first = Read(path_), second = Read(path_);
  first->put_infoTitle(vlmtest::B("first").get());
  ASSERT_EQ(Write(first.get(), path_), S_OK);
  const Bytes afterFirst = vlmtest::ReadFile(path_);
  second->put_infoArtist(vlmtest::B("second").get());
  EXPECT_EQ(Write(second.get(), path_), vlm::StatusOfFailure(vlm::Failure::Busy));
  EXPECT_NE(vlmtest::TakeErrorText().find("the file changed since it was read"), std::string::npos);
  EXPECT_EQ(vlmtest::ReadFile(path_), afterFirst);
  // The first object wrote the file itself, so it may write again.
  first->put_infoTitle(vlmtest::B("first again").get());
  EXPECT_EQ(Write(first.get(), path_), S_OK);
  EXPECT_EQ(Title(path_), "first again");
  // Writing what was read into another file is not held to the read.
  const std::string other = dir_.File("other" + GetParam().extension);
  vlmtest::WriteFile(other, original_);
  EXPECT_EQ(Write(second.get(), other), S_OK);
}

TEST_P(WriteRefusal, AFailedWriteKeepsTheReadOnlyMark) {
  auto o = Read(path_);
  o->put_infoTitle(vlmtest::B("never written").get());
  // The file is replaced by one the writer refuses (no audio at all).
  const Bytes junk(4096, 0x5A);
  vlmtest::WriteFile(path_, junk);
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
  auto fresh = vlmtest::NewObject();
  fresh->put_mp3TagInfoVersion(GetParam().tagVersion);
  fresh->put_infoTitle(vlmtest::B("never written").get());
  HRESULT hr = Write(fresh.get(), path_);
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  if (SUCCEEDED(hr)) return;  // a writer that accepts any bytes (ID3v1, Musepack's tag) may take the mark off
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(vlmtest::ReadFile(path_), junk);
}

TEST_P(WriteRefusal, AnotherUsersFileInAWorldWritableDirectory) {
  ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
  ASSERT_EQ(chown(path_.c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(path_.c_str(), 0644), 0);
  const std::string file = path_;
  const short version = GetParam().tagVersion;
  int result = vlmtest::RunAsNobody([&] {
    auto o = vlmtest::NewObject();
    o->put_mp3TagInfoVersion(version);
    vlm::Bstr name = vlmtest::B(file);
    if (o->GetAudioInformation(name.get()) != S_OK) return 1;
    o->put_infoTitle(vlmtest::B("taken over").get());
    HRESULT hr = o->SetAudioInformation(name.get());
    if (hr != vlm::StatusOfFailure(vlm::Failure::FileAccess)) return 2;
    return vlmtest::TakeErrorText().find("permission") != std::string::npos ? 0 : 3;
  });
  EXPECT_EQ(result, 0);
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(vlmtest::ReadFile(path_), original_);
  EXPECT_EQ(dir_.Entries().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Formats, WriteRefusal, ::testing::ValuesIn(vlmtest::WrittenFixtures()),
                         vlmtest::WrittenFixtureName);

}  // namespace
