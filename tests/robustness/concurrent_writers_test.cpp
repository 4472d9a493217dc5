// Two processes writing one file at once, for every format: the lock makes
// them take turns, so the file ends as one of the two complete results, and
// two that each read and then change a different field keep both changes or
// one of them fails and says why. Nothing is lost silently.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "robustness/written_fixtures.h"
#include "support/command_run.h"
#include "support/test_support.h"

namespace {

class ConcurrentWriters : public ::testing::TestWithParam<vlmtest::WrittenFixture> {
 protected:
  void SetUp() override {
    path_ = dir_.File("song" + GetParam().extension);
    original_ = vlmtest::ReadFile(GetParam().path);
  }
  vlmtest::CommandRun Set(const std::string& field, const std::string& value) {
    return vlmtest::StartCommand({VLM_COMMAND, "set", "--tag-version", std::to_string(GetParam().tagVersion), path_,
                                  "--" + field, value},
                                 errors_.path());
  }
  std::string Field(HRESULT (ISonometa2::*get)(BSTR*)) {
    auto o = vlmtest::NewObject();
    o->put_mp3TagInfoVersion(GetParam().tagVersion);
    if (o->GetAudioInformation(vlmtest::B(path_).get()) != S_OK) return "<unreadable>";
    BSTR v = nullptr;
    (o.get()->*get)(&v);
    return vlmtest::Take(v);
  }

  vlmtest::TempDir dir_, errors_;
  std::string path_;
  vlmtest::Bytes original_;
};

TEST_P(ConcurrentWriters, AWriterWaitsForTheLock) {
  vlmtest::WriteFile(path_, original_);
  int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);  // the writer must not inherit our lock
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  vlmtest::CommandRun run = Set("title", "after the lock");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int status = 0;
  EXPECT_EQ(waitpid(run.pid, &status, WNOHANG), 0) << "the writer did not wait";
  EXPECT_EQ(vlmtest::ReadFile(path_), original_);
  close(fd);
  EXPECT_EQ(vlmtest::FinishCommand(run), 0);
  EXPECT_EQ(Field(&ISonometa2::get_infoTitle), "after the lock");
}

TEST_P(ConcurrentWriters, TwoWritersLeaveOneWholeResult) {
  for (int round = 0; round < 50; ++round) {
    vlmtest::WriteFile(path_, original_);
    const std::string a = "first " + std::to_string(round), b = "second " + std::to_string(round);
    vlmtest::CommandRun ra = Set("title", a), rb = Set("title", b);
    std::string ea, eb;
    int ca = vlmtest::FinishCommand(ra, &ea), cb = vlmtest::FinishCommand(rb, &eb);
    // A writer that lost the race says so; it never reports success falsely.
    EXPECT_TRUE(ca == 0 || ea.find("changed") != std::string::npos) << round << ": " << ea;
    EXPECT_TRUE(cb == 0 || eb.find("changed") != std::string::npos) << round << ": " << eb;
    EXPECT_TRUE(ca == 0 || cb == 0) << round;
    std::string title = Field(&ISonometa2::get_infoTitle);
    EXPECT_TRUE((title == a && ca == 0) || (title == b && cb == 0)) << round << ": " << title;
    EXPECT_EQ(dir_.Entries().size(), 1u) << round;
  }
}

TEST_P(ConcurrentWriters, DifferentFieldsAreBothKeptOrOneFailsClearly) {
  // The second writer starts a millisecond later each round, so the rounds run
  // from fully overlapping to one after the other; the last round waits for
  // the first writer outright, and there both changes must be kept.
  const int rounds = 50;
  for (int round = 0; round < rounds; ++round) {
    vlmtest::WriteFile(path_, original_);
    const std::string title = "title " + std::to_string(round), artist = "artist " + std::to_string(round);
    const bool oneAfterTheOther = round == rounds - 1;
    std::string et, ea;
    int ct = -1;
    vlmtest::CommandRun rt = Set("title", title);
    if (oneAfterTheOther) ct = vlmtest::FinishCommand(rt, &et);
    else std::this_thread::sleep_for(std::chrono::milliseconds(round));
    vlmtest::CommandRun ra = Set("artist", artist);
    if (!oneAfterTheOther) ct = vlmtest::FinishCommand(rt, &et);
    int ca = vlmtest::FinishCommand(ra, &ea);
    const std::string gotTitle = Field(&ISonometa2::get_infoTitle), gotArtist = Field(&ISonometa2::get_infoArtist);
    if (ct == 0) EXPECT_EQ(gotTitle, title) << round;
    else EXPECT_NE(et.find("changed"), std::string::npos) << round << ": " << et;
    if (ca == 0) EXPECT_EQ(gotArtist, artist) << round;
    else EXPECT_NE(ea.find("changed"), std::string::npos) << round << ": " << ea;
    if (oneAfterTheOther) {
      EXPECT_TRUE(ct == 0 && ca == 0) << et << ea;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ConcurrentWriters, ::testing::ValuesIn(vlmtest::OneFixturePerFormat()),
                         vlmtest::WrittenFixtureName);

}  // namespace
