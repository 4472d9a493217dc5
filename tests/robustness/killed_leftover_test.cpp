// A write killed at each system call in turn (the command stopped there and
// sent SIGKILL) leaves no name but the file's own, except one temporary name
// derived from the file's name and the inode its name leads to: a read of
// the folder (-r) passes over it, and the next write of the file removes it.
// Both with unnamed files (O_TMPFILE) and on a file system without them,
// where every temporary file has a name from the start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "robustness/writer_stopped_at_calls.h"
#include "support/command_run.h"
#include "support/test_support.h"

namespace {

struct LeftoverCase {
  const char* name;
  const char* fixture;
  short tagVersion;
  int titleLength;  // long: the rewrite; short: in place
  bool withoutUnnamedFiles;
};
void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.name; }

const LeftoverCase kCases[] = {
    {"Mp3RewriteUnnamed", "mpeg/mid3v2_v24.mp3", 2, 3000, false},
    {"Mp3RewriteNamed", "mpeg/mid3v2_v24.mp3", 2, 3000, true},
    {"Mp3InPlaceNamed", "mpeg/mid3v2_v24.mp3", 2, 12, true},
    {"FlacRewriteUnnamed", "flac/tagged.flac", 1, 3000, false},
    {"FlacRewriteNamed", "flac/tagged.flac", 1, 3000, true},
    {"WaveRewriteUnnamed", "wave/info_before_data_ffmpeg.wav", 1, 3000, false},
    {"WaveRewriteNamed", "wave/info_before_data_ffmpeg.wav", 1, 3000, true},
    {"WaveInPlaceUnnamed", "wave/id3_behind_data_mutagen.wav", 1, 12, false},
    {"WaveInPlaceNamed", "wave/id3_behind_data_mutagen.wav", 1, 12, true},
};

// What a recursive read of the folder prints.
std::string ReadFolder(const std::string& dir) {
  std::string out;
  FILE* p = ::popen((std::string(VLM_COMMAND) + " info -r --json " + dir + " 2>&1").c_str(), "r");
  if (!p) return "<no run>";
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

std::string Hex(uint64_t v) {
  char s[24];
  std::snprintf(s, sizeof s, "%llx", (unsigned long long)v);
  return s;
}

class KilledLeftover : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(KilledLeftover, OnlyTheFilesOwnTemporaryAndTheNextWriteRemovesIt) {
  const LeftoverCase& c = GetParam();
  vlmtest::TempDir dir, errors;
  const std::string leaf = "song" + std::string(c.fixture).substr(std::string(c.fixture).rfind('.'));
  const std::string path = dir.File(leaf);
  const vlmtest::Bytes original = vlmtest::ReadFile(vlmtest::FixturePath(c.fixture));
  const std::string title = "Killed " + std::string((size_t)c.titleLength, 'k');
  const std::vector<std::string> set = {VLM_COMMAND, "set", "--tag-version", std::to_string(c.tagVersion), path,
                                        "--title", title};
  int leftovers = 0;
  bool finished = false;
  for (int killAt = 0; !finished && killAt < 400; ++killAt) {
    SCOPED_TRACE("killed at stop " + std::to_string(killAt));
    vlmtest::WriteFile(path, original);
    bool killed = false;
    const int code = vlmtest::RunStoppedAtFileCalls(
        set, errors.File("stderr"),
        [&](const vlmtest::CallStop& stop) {
          if (stop.index == killAt && !stop.exiting) {
            ::kill(stop.pid, SIGKILL);
            killed = true;
          }
        },
        {c.withoutUnnamedFiles});
    finished = !killed;
    if (finished) {
      ASSERT_EQ(code, 0) << "a write that ran to its end failed";
    }

    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const std::string own = "." + leaf + ".vlmtmp-" + Hex(st.st_ino), record = "." + leaf + ".vlmundo-" + Hex(st.st_ino);
    for (const std::string& e : dir.Entries()) {
      ASSERT_TRUE(e == leaf || e == own || e == record) << "left " << e << " beside " << leaf << " (inode "
                                                         << Hex(st.st_ino) << ")";
      leftovers += e == own;
    }
    const std::string listed = ReadFolder(dir.path());
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 1) << listed;
    EXPECT_NE(listed.find("\"file\":\"" + path + "\""), std::string::npos) << listed;

    ASSERT_EQ(vlmtest::FinishCommand(vlmtest::StartCommand(
                  {VLM_COMMAND, "set", "--tag-version", std::to_string(c.tagVersion), path, "--title", "after"},
                  errors.path())),
              0);
    ASSERT_EQ(dir.Entries(), std::vector<std::string>{leaf}) << "the next write left its file's temporary";
  }
  EXPECT_TRUE(finished) << "the write never ran to its end";
  // Without unnamed files the new file has its name while it is written.
  if (c.withoutUnnamedFiles && c.titleLength > 100) {
    EXPECT_GT(leftovers, 0) << "no kill left a named temporary: the named path was not taken";
  }
}

INSTANTIATE_TEST_SUITE_P(Writes, KilledLeftover, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LeftoverCase>& info) { return std::string(info.param.name); });

}  // namespace
