// A change to the tags in the middle of a large file, made after the read
// with the file's size and modification time put back, is caught by the
// write (the bytes the read parsed are compared), and the file is left as
// the other writer left it; an unchanged file still writes. On a file
// system whose clock counts whole seconds (ext2 with small inodes) the
// change time does not tell either.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

#include "robustness/loop_mounted_image.h"
#include "robustness/written_fixtures.h"
#include "state/errors.h"
#include "support/riff_builder.h"
#include "support/test_support.h"

namespace {

using vlmtest::Bytes;

// Tags well past the first 64 KiB and well before the last.
Bytes WaveWithTagsInTheMiddle(const std::string& title) {
  using namespace vlmtest;
  return Riff("WAVE", {FmtChunk(1, 1, 8000, 16000, 2, 16), Chunk("JUNK", Bytes(100000, 0)),
                       List("INFO", {Chunk("INAM", ZText(title))}), Chunk("data", Bytes(100000, 0x10))});
}

std::string TitleOf(ISonometa2* o) {
  BSTR t = nullptr;
  o->get_infoTitle(&t);
  return vlmtest::Take(t);
}

// Where the file lives: a temporary directory, or a disk of its own with a
// clock of whole seconds.
class ChangedTagRegion : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      disk_.emplace(vlmtest::LoopMountedImage::Made("ext2", 16, "-I 128", "rw"));
      ASSERT_TRUE(disk_->ok()) << disk_->message();
    }
    path_ = disk_ ? disk_->File("middle.wav") : dir_.File("middle.wav");
    vlmtest::WriteFile(path_, WaveWithTagsInTheMiddle("middle title"));
    ASSERT_GT(vlmtest::ReadFile(path_).size(), 128u * 1024);
    ASSERT_EQ(o_->GetAudioInformation(vlmtest::B(path_).get()), S_OK);
    ASSERT_EQ(TitleOf(o_.get()), "middle title");
    o_->put_infoTitle(vlmtest::B("ours").get());
  }
  HRESULT Write() { return o_->SetAudioInformation(vlmtest::B(path_).get()); }

  vlmtest::TempDir dir_;
  std::optional<vlmtest::LoopMountedImage> disk_;
  std::string path_;
  vlm::ComPtr<ISonometa2> o_ = vlmtest::NewObject();
};

TEST_P(ChangedTagRegion, ASameSizeChangeWithTheTimesPutBackIsRefused) {
  struct stat before;
  ASSERT_EQ(stat(path_.c_str(), &before), 0);
  Bytes theirs = vlmtest::ReadFile(path_);
  const std::string old = "middle title", now = "MIDDLE TITLE";
  auto at = std::search(theirs.begin(), theirs.end(), old.begin(), old.end());
  ASSERT_NE(at, theirs.end());
  std::copy(now.begin(), now.end(), at);
  const int fd = ::open(path_.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, now.data(), now.size(), at - theirs.begin()), (ssize_t)now.size());
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::futimens(fd, times), 0);
  ::close(fd);
  struct stat after;
  ASSERT_EQ(stat(path_.c_str(), &after), 0);
  ASSERT_EQ(after.st_size, before.st_size);
  ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  EXPECT_EQ(Write(), vlm::StatusOfFailure(vlm::Failure::Busy));
  EXPECT_NE(vlmtest::TakeErrorText().find("the file changed since it was read"), std::string::npos);
  EXPECT_EQ(vlmtest::ReadFile(path_), theirs);
}

TEST_P(ChangedTagRegion, AnUnchangedFileStillWrites) {
  ASSERT_EQ(Write(), S_OK);
  auto again = vlmtest::NewObject();
  ASSERT_EQ(again->GetAudioInformation(vlmtest::B(path_).get()), S_OK);
  EXPECT_EQ(TitleOf(again.get()), "ours");
  // A second write of the same object is not held to a read of bytes it
  // wrote itself.
  o_->put_infoTitle(vlmtest::B("ours again").get());
  EXPECT_EQ(Write(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Disks, ChangedTagRegion, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WholeSecondClock" : "TemporaryDirectory"; });

}  // namespace
