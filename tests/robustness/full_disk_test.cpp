// A write into a full file system (here: a file-size limit no larger than
// the file, so nothing may grow) fails for every format and says there is
// no space; the original stays byte for byte and nothing is left beside it.
// A write that fits where the old tags stood still succeeds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "robustness/written_fixtures.h"
#include "state/errors.h"
#include "support/test_support.h"
#include "vlm/fileutil.h"

namespace {

class FullDisk : public ::testing::TestWithParam<vlmtest::WrittenFixture> {};

constexpr int kRefusedForSpace = 0, kWritten = 10;

TEST_P(FullDisk, AWriteThatCannotGrowFailsAndSaysWhy) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("song" + GetParam().extension);
  const vlmtest::Bytes original = vlmtest::ReadFile(GetParam().path);
  vlmtest::WriteFile(path, original);
  const short version = GetParam().tagVersion;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Past the limit a write fails with EFBIG, as on a full disk with ENOSPC.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {(rlim_t)original.size(), (rlim_t)original.size()};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    auto o = vlmtest::NewObject();
    o->put_mp3TagInfoVersion(version);
    vlm::Bstr name = vlmtest::B(path);
    if (o->GetAudioInformation(name.get()) != S_OK) _exit(3);
    o->put_infoTitle(vlmtest::B(std::string(5000, 'F')).get());
    HRESULT hr = o->SetAudioInformation(name.get());
    if (hr == S_OK) _exit(kWritten);
    if (hr != vlm::StatusOfFailure(vlm::Failure::FileAccess)) _exit(4);
    _exit(vlmtest::TakeErrorText().find("no space") != std::string::npos ? kRefusedForSpace : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  const int result = WEXITSTATUS(status);
  if (result == kWritten) {
    // Only a tag rewritten where it stood (ID3v1, Musepack) fits.
    EXPECT_EQ(vlm::FileLength(path), (int64_t)original.size());
  } else {
    EXPECT_EQ(result, kRefusedForSpace);
    EXPECT_EQ(vlmtest::ReadFile(path), original);
  }
  EXPECT_EQ(dir.Entries().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Formats, FullDisk, ::testing::ValuesIn(vlmtest::WrittenFixtures()),
                         vlmtest::WrittenFixtureName);

}  // namespace
