/*
 * Checks that ExamineForRead, which answers path, snapshot and length together, agrees with
 * ResolvedTarget, SnapshotOf and FileLength called one by one. A tree of files, links, a pipe and
 * missing names is built first, then absolute names are compared, and relative ones from inside a
 * subdirectory. A last test does the same as a user who may not open the file.
 */
#include "vlm/read_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "support/as_nobody.h"
#include "support/test_support.h"
#include "vlm/fileutil.h"
#include "vlm/path_parts.h"

using vlmtest::TempDir;

namespace {

// The one-open answer must be the one the separate calls give, whatever the name.
void ExpectSameAsSeparateCalls(const std::string& name) {
  SCOPED_TRACE(name);
  const vlm::ReadTarget t = vlm::ExamineForRead(name);
  const std::string resolved = vlm::ResolvedTarget(name);
  EXPECT_EQ(t.path, resolved);
  EXPECT_EQ(t.snapshot, vlm::SnapshotOf(resolved));
  EXPECT_EQ(t.length, vlm::FileLength(name));
}

class CurrentDirectory {
 public:
  // If the old directory cannot be read, old_ stays empty and the destructor does not try to go
  // back.
  explicit CurrentDirectory(const std::string& dir) {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf)) old_ = buf;
    EXPECT_EQ(::chdir(dir.c_str()), 0);
  }
  ~CurrentDirectory() {
    if (!old_.empty()) {
      EXPECT_EQ(::chdir(old_.c_str()), 0);
    }
  }

 private:
  std::string old_;
};

}  // namespace

TEST(ReadTarget, GivesWhatResolvingStatingAndMeasuringGive) {
  TempDir dir;
  const std::string d = dir.path();
  ASSERT_EQ(::mkdir((d + "/sub").c_str(), 0755), 0);
  vlmtest::WriteFile(d + "/sub/a.wav", std::string(1234, 'x'));
  vlmtest::WriteFile(d + "/empty.mp3", std::string());
  ASSERT_EQ(::symlink("sub", (d + "/linked").c_str()), 0);
  ASSERT_EQ(::symlink("sub/a.wav", (d + "/alias.wav").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (d + "/dangling.wav").c_str()), 0);
  // Opening a pipe for reading normally waits for a writer, and there is none here, so a plain
  // open would hang the test.
  ASSERT_EQ(::mkfifo((d + "/pipe.wav").c_str(), 0644), 0);

  // Some names punish tidying the text instead of walking the path: in sub/a.wav/../a.wav a file
  // stands where a directory must be, and linked/.. is the parent of the link's target.
  const std::vector<std::string> absolute = {
      d + "/sub/a.wav",          d + "//sub/./a.wav",   d + "/sub/../sub/a.wav", d + "/linked/a.wav",
      d + "/linked/../empty.mp3", d + "/alias.wav",      d + "/dangling.wav",     d + "/missing.wav",
      d + "/sub/a.wav/",          d + "/sub",            d + "/pipe.wav",         d + "/empty.mp3",
      d + "/sub/a.wav/../a.wav",  "/",                   "",
  };
  for (const std::string& name : absolute) ExpectSameAsSeparateCalls(name);

  // Declared after dir and so destroyed first: the process leaves the directory before it is
  // removed.
  CurrentDirectory here(d + "/sub");
  const std::vector<std::string> relative = {
      "a.wav", "./a.wav", "../sub/a.wav", "../linked/a.wav", "../alias.wav", "..",
      "../../" + vlm::BaseOf(d) + "/empty.mp3", "missing.wav",
  };
  for (const std::string& name : relative) ExpectSameAsSeparateCalls(name);
}

TEST(ReadTarget, AFileTheReaderMayNotOpenIsStillResolvedAndStated) {
  TempDir dir;
  // The user must be able to pass through the directory, so that the file's own 0600 is what
  // refuses the open.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string f = dir.File("secret.wav");
  vlmtest::WriteFile(f, std::string(100, 'x'));
  ASSERT_EQ(::chmod(f.c_str(), 0600), 0);
  EXPECT_EQ(vlmtest::RunAsNobody([&] {
              const vlm::ReadTarget t = vlm::ExamineForRead(f);
              // Stating needs no right to read the file, so the size of 100 is known while the
              // length is -1.
              const bool same = t.path == vlm::ResolvedTarget(f) && t.snapshot == vlm::SnapshotOf(f) &&
                                t.snapshot.size == 100 && t.length == -1;
              return same ? 0 : 1;
            }),
            0);
}
