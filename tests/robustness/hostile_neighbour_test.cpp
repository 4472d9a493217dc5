// A neighbour (an ordinary user) who may write the folder of a file that root
// reads and writes: they swap their file with a link to a root file, plant
// undo records, hold the file's lock and fill the folder with names like our
// temporaries. Root's reads and writes stay on the file they opened, the
// root file keeps its bytes, mode and owner, and nothing waits without end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "robustness/written_fixtures.h"
#include "support/as_nobody.h"
#include "support/command_run.h"
#include "support/test_support.h"
#include "vlm/fileutil.h"
#include "vlm/fresh_file.h"
#include "vlm/undo_record.h"
#include "vlm/write_target.h"

namespace {

using vlmtest::Bytes;

vlm::ComPtr<ISonometa2> Object(short tagVersion) {
  auto o = vlmtest::NewObject();
  o->put_mp3TagInfoVersion(tagVersion);
  return o;
}

// Reads, sets a title and writes, as the command does; a fresh object
// without a read every third round, so no read guards the write. Whether
// the write was done.
bool ReadAndWrite(const std::string& path, short tagVersion, int round) {
  auto o = Object(tagVersion);
  if (round % 3 != 2) o->GetAudioInformation(vlmtest::B(path).get());
  // A short title fits in place; a long one makes most writers rewrite.
  const std::string title = round % 2 ? "round " + std::to_string(round) : std::string(9000 + round, 't');
  o->put_infoTitle(vlmtest::B(title).get());
  return o->SetAudioInformation(vlmtest::B(path).get()) == S_OK;
}

class HostileNeighbour : public ::testing::TestWithParam<vlmtest::WrittenFixture> {
 protected:
  // The neighbour's folder (mode `folderMode`, root's) with their file in it,
  // and a root file outside it with a title of its own.
  void MakeFolder(mode_t folderMode) {
    ASSERT_EQ(geteuid(), 0u) << "these tests run as root, with the neighbour as nobody";
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    shared_ = dir_.File("shared");
    ASSERT_EQ(mkdir(shared_.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared_.c_str(), folderMode), 0);
    const std::string ext = GetParam().extension;
    mineLeaf_ = "mine" + ext;
    linkLeaf_ = "link" + ext;
    mine_ = shared_ + "/" + mineLeaf_;
    victim_ = dir_.File("victim" + ext);
    vlmtest::WriteFile(victim_, vlmtest::ReadFile(GetParam().path));
    auto o = Object(GetParam().tagVersion);
    o->GetAudioInformation(vlmtest::B(victim_).get());
    o->put_infoTitle(vlmtest::B("the root file's own title").get());
    ASSERT_EQ(o->SetAudioInformation(vlmtest::B(victim_).get()), S_OK);
    ASSERT_EQ(chmod(victim_.c_str(), 0600), 0);
    victimBytes_ = vlmtest::ReadFile(victim_);
    vlmtest::WriteFile(mine_, vlmtest::ReadFile(GetParam().path));
    ASSERT_EQ(chown(mine_.c_str(), vlmtest::kNobody, vlmtest::kNobody), 0);
  }

  // The neighbour's loop: a link to the root file, exchanged with their own
  // file's name in bursts with pauses of random length between them, so
  // that swaps land at every step of root's reads and writes (and some
  // writes find the names at rest).
  int StartSwapping() {
    const std::string shared = shared_, victim = victim_, mine = mineLeaf_, link = linkLeaf_;
    return vlmtest::StartAsNobody([shared, victim, mine, link] {
      int d = open(shared.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (d < 0 || symlinkat(victim.c_str(), d, link.c_str()) != 0) return;
      unsigned seed = 20270103;
      for (;;) {
        for (int burst = (int)(rand_r(&seed) % 4); burst >= 0; --burst)
          renameat2(d, mine.c_str(), d, link.c_str(), RENAME_EXCHANGE);
        // Now and then a long pause, in which whole writes get through.
        usleep(rand_r(&seed) % 8 == 0 ? 5000 + rand_r(&seed) % 20000 : rand_r(&seed) % 400);
      }
    });
  }

  void ExpectRootFileUntouched() {
    EXPECT_EQ(vlmtest::ReadFile(victim_), victimBytes_);
    struct stat st;
    ASSERT_EQ(stat(victim_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, 0u);
    // And no copy of it reached the neighbour's folder.
    for (const auto& e : std::filesystem::directory_iterator(shared_)) {
      if (e.is_regular_file() && !e.is_symlink()) {
        EXPECT_NE(vlmtest::ReadFile(e.path().string()), victimBytes_) << e.path();
      }
    }
  }

  void RaceReadsAndWrites(mode_t folderMode) {
    MakeFolder(folderMode);
    const int swapper = StartSwapping();
    ASSERT_GT(swapper, 0);
    const int written = RaceWrites();
    vlmtest::StopChild(swapper);
    ExpectRootFileUntouched();
    // The races were run: some writes reached the neighbour's own file.
    EXPECT_GT(written, 0);
  }

  // Rounds of reads and writes of the name until enough of them were done
  // (or a bound on the rounds is reached); how many were.
  int RaceWrites() {
    int written = 0;
    for (int round = 0; round < 5000 && written < 40; ++round)
      written += ReadAndWrite(mine_, GetParam().tagVersion, round);
    return written;
  }

  vlmtest::TempDir dir_;
  std::string shared_, mine_, mineLeaf_, linkLeaf_, victim_;
  Bytes victimBytes_;
};

TEST_P(HostileNeighbour, SwappedNamesInAFolderAnyoneMayWrite) { RaceReadsAndWrites(0777); }
TEST_P(HostileNeighbour, SwappedNamesInAStickyFolder) { RaceReadsAndWrites(01777); }

// The neighbour plants a sound record for their own file and swaps names: a
// read of the name writes nothing at all, and writes change only the
// neighbour's own file.
TEST_P(HostileNeighbour, APlantedRecordAndSwappedNames) {
  MakeFolder(0777);
  const std::string mine = mine_;
  ASSERT_EQ(vlmtest::RunAsNobody([mine] {
              vlm::WriteTarget target(mine);
              if (!target.ok()) return 1;
              vlm::FreshFile record = vlm::MakeFreshFileBeside(target);
              if (!record.ok() || !vlm::WriteAllAt(record.fd, "EVIL", 4, 0)) return 2;
              vlm::RecordPlan plan;
              plan.lengthToSet = (uint64_t)target.expected().size;
              plan.ranges = {{0, 4}};
              plan.extents = {{0, 4}};
              plan.newLength = plan.lengthToSet + 1;  // a state the file is never in
              int err = 0;
              return vlm::PublishRecord(record, target, plan, &err) ? 0 : 3;
            }),
            0);
  const Bytes mineBefore = vlmtest::ReadFile(mine_);
  const int swapper = StartSwapping();
  ASSERT_GT(swapper, 0);
  for (int round = 0; round < 300; ++round) Object(GetParam().tagVersion)->GetAudioInformation(vlmtest::B(mine_).get());
  vlmtest::StopChild(swapper);
  // The name ends on either file: the neighbour's has not changed either.
  const std::string theirs = std::filesystem::is_symlink(mine_) ? shared_ + "/" + linkLeaf_ : mine_;
  EXPECT_EQ(vlmtest::ReadFile(theirs), mineBefore) << "a read wrote";
  ExpectRootFileUntouched();
  const int again = StartSwapping();
  RaceWrites();
  vlmtest::StopChild(again);
  ExpectRootFileUntouched();
}

// Anyone who can read a file can lock it: a write gives up within its bound
// and says the file is busy, and a read does not wait at all.
TEST_P(HostileNeighbour, ALockHeldElsewhere) {
  MakeFolder(0755);
  const std::string mine = mine_;
  const int holder = vlmtest::StartAsNobody([mine] {
    int fd = open(mine.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) return;
    for (;;) pause();
  });
  ASSERT_GT(holder, 0);
  // Until the holder has it.
  int probe = open(mine_.c_str(), O_RDONLY | O_CLOEXEC);
  while (flock(probe, LOCK_EX | LOCK_NB) == 0) {
    flock(probe, LOCK_UN);
    usleep(1000);
  }
  close(probe);
  const Bytes before = vlmtest::ReadFile(mine_);
  vlmtest::TempDir errors;
  setenv("VLM_LOCK_WAIT_MS", "200", 1);
  std::string said;
  const int set = vlmtest::FinishCommand(
      vlmtest::StartCommand({VLM_COMMAND, "set", mine_, "--title", "while locked"}, errors.path()), &said);
  const int info = vlmtest::FinishCommand(vlmtest::StartCommand({VLM_COMMAND, "info", mine_}, errors.path()));
  unsetenv("VLM_LOCK_WAIT_MS");
  vlmtest::StopChild(holder);
  EXPECT_NE(set, 0);
  EXPECT_NE(said.find("busy: another process holds the file"), std::string::npos) << said;
  EXPECT_EQ(info, 0);
  EXPECT_EQ(vlmtest::ReadFile(mine_), before);
}

INSTANTIATE_TEST_SUITE_P(Formats, HostileNeighbour, ::testing::ValuesIn(vlmtest::OneFixturePerFormat()),
                         vlmtest::WrittenFixtureName);

// A folder full of names like our temporaries and records, old and the
// caller's: a write removes none of them, and works.
TEST(NamesLikeOurs, AreNeverRemoved) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("song.wav");
  vlmtest::WriteFile(path, vlmtest::ReadFile(vlmtest::FixturePath("wave/info_before_data_ffmpeg.wav")));
  const struct timespec old[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
  int d = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(d, 0);
  const int kNames = 100000;
  for (int i = 0; i < kNames; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, i % 2 ? ".song.wav.vlmtmp-%x" : ".other.wav.vlmundo-%x", i + 1);
    int fd = openat(d, name, O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << name;
    futimens(fd, old);
    close(fd);
  }
  close(d);
  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(vlmtest::B(path).get()), S_OK);
  o->put_infoTitle(vlmtest::B(std::string(20000, 'x')).get());  // a rewrite
  EXPECT_EQ(o->SetAudioInformation(vlmtest::B(path).get()), S_OK);
  o->put_infoTitle(vlmtest::B("short").get());
  EXPECT_EQ(o->SetAudioInformation(vlmtest::B(path).get()), S_OK);
  EXPECT_EQ(dir.Entries().size(), (size_t)kNames + 1);
}

// A growing write past the file-size limit (ulimit -f) fails as no space,
// "File too large", and keeps the old file, instead of ending the process
// by SIGXFSZ.
TEST(FileSizeLimit, AGrowingWriteFailsAndKeepsTheFile) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("song.flac");
  vlmtest::WriteFile(path, vlmtest::ReadFile(vlmtest::FixturePath("flac/tagged.flac")));
  const Bytes before = vlmtest::ReadFile(path);
  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(vlmtest::B(path).get()), S_OK);
  o->put_infoTitle(vlmtest::B(std::string(64 * 1024, 'x')).get());
  struct rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  struct rlimit small = limit;
  small.rlim_cur = before.size() + 1024;
  auto handler = std::signal(SIGXFSZ, SIG_DFL);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const HRESULT hr = o->SetAudioInformation(vlmtest::B(path).get());
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, handler);
  EXPECT_TRUE(FAILED(hr));
  const std::string said = vlmtest::TakeErrorText();
  EXPECT_NE(said.find("no space"), std::string::npos) << said;
  EXPECT_NE(said.find("File too large"), std::string::npos) << said;
  EXPECT_EQ(vlmtest::ReadFile(path), before);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"song.flac"});
}

}  // namespace
