// A write of any format killed at a random moment (SIGKILL: no chance to
// clean up) leaves the old tags or the new ones, as the next read sees them
// through what an in-place write left half done; no temporary file remains.
// One interrupted (SIGINT) says truthfully whether it wrote the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <thread>

#include "robustness/written_fixtures.h"
#include "support/command_run.h"
#include "support/test_support.h"

namespace {

struct Reading {
  HRESULT status = E_FAIL;
  SHORT type = 0;
  LONG frequency = 0;
  std::string title;
};

class KilledWrite : public ::testing::TestWithParam<vlmtest::WrittenFixture> {
 protected:
  // Read through the component, which reads through any record left behind.
  Reading Read(const std::string& path) {
    Reading r;
    auto o = vlmtest::NewObject();
    o->put_mp3TagInfoVersion(GetParam().tagVersion);
    r.status = o->GetAudioInformation(vlmtest::B(path).get());
    o->get_Type(&r.type);
    o->get_Frequency(&r.frequency);
    BSTR t = nullptr;
    o->get_infoTitle(&t);
    r.title = vlmtest::Take(t);
    return r;
  }
  vlmtest::CommandRun Set(const std::string& path, const std::string& title) {
    return vlmtest::StartCommand(
        {VLM_COMMAND, "set", "--tag-version", std::to_string(GetParam().tagVersion), path, "--title", title},
        errors_.path());
  }
  vlmtest::TempDir errors_;
};

// Titles whose first 30 bytes differ, as ID3v1 and Musepack keep only those,
// and long enough elsewhere that a write spans many pages.
std::string TitleOf(int n) { return "Kill " + std::to_string(n) + " " + std::string(8000 + n * 7, 'k'); }
bool Matches(const std::string& read, const std::string& title) {
  return read == title || (read.size() == 30 && title.compare(0, 30, read) == 0);
}

TEST_P(KilledWrite, LeavesTheOldOrTheNewTags) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("song" + GetParam().extension);
  vlmtest::WriteFile(path, vlmtest::ReadFile(GetParam().path));
  const Reading original = Read(path);
  ASSERT_EQ(original.status, S_OK);

  // A whole write, process start to end, sets the range of the kills.
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(vlmtest::FinishCommand(Set(path, TitleOf(0))), 0);
  const long wholeUs = std::max<long>(
      500, (long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
  std::mt19937 random(20261224);
  std::string old = TitleOf(0);
  int keptOld = 0, tookNew = 0;
  for (int kill = 1; kill <= 100; ++kill) {
    const std::string title = TitleOf(kill);
    // Every other write is of a read-only file, whose mark comes off only
    // with the new tags.
    const bool readOnly = kill % 2 == 1;
    ASSERT_EQ(::chmod(path.c_str(), readOnly ? 0444 : 0644), 0);
    vlmtest::CommandRun run = Set(path, title);
    ASSERT_GT(run.pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (unsigned long)wholeUs));
    ::kill(run.pid, SIGKILL);
    vlmtest::FinishCommand(run);

    const Reading now = Read(path);
    ASSERT_EQ(now.status, S_OK) << "kill " << kill;
    ASSERT_EQ(now.type, original.type) << "kill " << kill;
    ASSERT_EQ(now.frequency, original.frequency) << "kill " << kill;
    const bool isNew = Matches(now.title, title);
    ASSERT_TRUE(isNew || Matches(now.title, old)) << "kill " << kill << " left " << now.title.substr(0, 40);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    if (!isNew) {
      ASSERT_EQ(st.st_mode & 07777, readOnly ? 0444u : 0644u) << "kill " << kill << " kept the old tags";
    }
    (isNew ? tookNew : keptOld)++;
    if (isNew) old = title;
    // A read writes nothing: it reads through an undo record, which the next
    // write applies and removes. A kill between naming the new file and
    // renaming it over the original (two calls) can leave that name; the
    // next write removes it.
    for (const std::string& e : dir.Entries())
      ASSERT_TRUE(e == "song" + GetParam().extension || e.find(".vlmtmp-") != std::string::npos ||
                  e.find(".vlmundo-") != std::string::npos)
          << "kill " << kill << " left " << e;
  }
  EXPECT_GT(keptOld + tookNew, 0);
  ASSERT_EQ(vlmtest::FinishCommand(Set(path, "after the kills")), 0);
  EXPECT_EQ(dir.Entries().size(), 1u);
}

TEST_P(KilledWrite, AnInterruptedWriteSaysWhetherItWrote) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("song" + GetParam().extension);
  vlmtest::WriteFile(path, vlmtest::ReadFile(GetParam().path));
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(vlmtest::FinishCommand(Set(path, TitleOf(0))), 0);
  const long wholeUs = std::max<long>(
      500, (long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
  std::mt19937 random(20270103);
  std::string old = TitleOf(0);
  for (int round = 1; round <= 40; ++round) {
    const std::string title = TitleOf(round);
    vlmtest::CommandRun run = Set(path, title);
    ASSERT_GT(run.pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (unsigned long)wholeUs));
    ::kill(run.pid, SIGINT);
    std::string said;
    const int code = vlmtest::FinishCommand(run, &said);
    const std::string now = Read(path).title;
    const bool isNew = Matches(now, title);
    ASSERT_TRUE(isNew || Matches(now, old)) << "round " << round;
    // Ended by the signal itself (-1): it came before the command took
    // interrupts in hand, long before any write.
    ASSERT_TRUE(code == 0 || code == 130 || (code == -1 && !isNew)) << "round " << round << ": " << code << said;
    const bool saysWritten = said.find(" was written") != std::string::npos;
    const bool saysNotWritten = said.find(" was not written") != std::string::npos;
    EXPECT_TRUE(code != 0 || isNew) << "round " << round;
    EXPECT_TRUE(!saysWritten || isNew) << "round " << round << ": " << said;
    EXPECT_TRUE(!saysNotWritten || !isNew) << "round " << round << ": " << said;
    if (isNew) old = title;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, KilledWrite, ::testing::ValuesIn(vlmtest::OneFixturePerFormat()),
                         vlmtest::WrittenFixtureName);

}  // namespace
