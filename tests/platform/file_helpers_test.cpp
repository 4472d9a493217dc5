/*
 * Tests rewriting a file through a temporary one in the same directory, along with two small
 * helpers for a file's length and its read-only state. The rewrite tests share a pattern: put a
 * known file in a fresh directory, write a replacement, then check both the content and the
 * directory listing. The listing matters because a leftover temporary file would show up there as
 * an extra entry. New content may appear only after a successful Commit; otherwise the directory
 * must look as if nothing had been tried.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/as_nobody.h"
#include "support/failing_writes.h"
#include "support/test_support.h"
#include "vlm/fileutil.h"
#include "vlm/opened_name.h"

using vlmtest::TempDir;

TEST(FileHelpers, LengthAndReadOnly) {
  TempDir dir;
  std::string f = dir.File("a.bin");
  vlmtest::WriteFile(f, std::string(1234, 'x'));
  EXPECT_EQ(vlm::FileLength(f), 1234);
  EXPECT_EQ(vlm::FileLength(dir.File("missing")), -1);
  EXPECT_EQ(vlm::FileLength(dir.path()), -1);

  ASSERT_EQ(chmod(f.c_str(), 0444), 0);
  {
    // Read-only access is enough here: changing the mode through a descriptor depends on owning
    // the file, while an ordinary owner could not open a 0444 file for writing.
    vlm::OpenedName opened = vlm::OpenedName::Open(f, O_RDONLY);
    ASSERT_TRUE(opened.ok());
    ASSERT_TRUE(vlm::TakeOffReadOnlyMark(opened.fd()));
  }
  struct stat st;
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  // Only the owner's write bit is added.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(TempFileBeside, CommitReplacesAndKeepsPermissions) {
  TempDir dir;
  std::string f = dir.File("song.mp3");
  vlmtest::WriteFile(f, std::string("old"));
  ASSERT_EQ(chmod(f.c_str(), 0640), 0);
  {
    vlm::TempFileBeside t(f);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.Write("new!", 4));
    ASSERT_TRUE(t.Commit());
  }
  EXPECT_EQ(vlmtest::ReadFile(f), vlmtest::Bytes({'n', 'e', 'w', '!'}));
  struct stat st;
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"song.mp3"});
}

TEST(TempFileBeside, AbandonedOrRaceLeavesOriginal) {
  TempDir dir;
  std::string f = dir.File("song.ogg");
  vlmtest::WriteFile(f, std::string("original"));
  {
    vlm::TempFileBeside t(f);
    ASSERT_TRUE(t.Write("partial", 7));
  }  // destroyed without Commit
  EXPECT_EQ(vlmtest::ReadFile(f).size(), 8u);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"song.ogg"});

  // The original replaced meanwhile by another file: the commit must not
  // overwrite the newcomer.
  {
    vlm::TempFileBeside t(f);
    ASSERT_TRUE(t.Write("ours", 4));
    std::string other = dir.File("other");
    vlmtest::WriteFile(other, std::string("theirs"));
    // The rename puts a different inode under the same name and uses up "other", so one entry must
    // remain afterwards.
    ASSERT_EQ(rename(other.c_str(), f.c_str()), 0);
    EXPECT_FALSE(t.Commit());
  }
  EXPECT_EQ(vlmtest::ReadFile(f), vlmtest::Bytes({'t', 'h', 'e', 'i', 'r', 's'}));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"song.ogg"});

  // The original removed meanwhile: nothing comes back in its place.
  {
    vlm::TempFileBeside t(f);
    ASSERT_TRUE(t.Write("ours", 4));
    ASSERT_EQ(unlink(f.c_str()), 0);
    EXPECT_FALSE(t.Commit());
  }
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(TempFileBeside, UnwritableDirectoryFailsCleanly) {
  // Root may write any directory, so an ordinary user tries.
  TempDir dir;
  std::string f = dir.File("x.wav");
  vlmtest::WriteFile(f, std::string("abc"));
  // With the file itself writable by all, EACCES can come only from the directory's 0555.
  ASSERT_EQ(chmod(f.c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  int result = vlmtest::RunAsNobody([&] {
    vlm::TempFileBeside t(f);
    bool refused = !t.ok() && t.error() == EACCES;
    return refused && !t.Commit() ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(vlmtest::ReadFile(f).size(), 3u);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"x.wav"});
}

TEST(TempFileBeside, FailingAtEveryStepLeavesTheOriginal) {
  TempDir dir;
  std::string f = dir.File("a.ogg");
  vlmtest::WriteFile(f, std::string("original bytes"));
  // Each pass makes a later call fail, until failAt exceeds the number of calls a rewrite makes;
  // that pass triggers nothing, must commit, and ends the loop.
  for (int failAt = 1;; ++failAt) {
    bool committed;
    int calls;
    {
      // Declared before t and so destroyed after it, which keeps the failure in force while t's
      // destructor cleans up.
      vlmtest::FailingWrites failing(failAt);
      vlm::TempFileBeside t(f);
      committed = t.ok() && t.Write("replacement", 11) && t.Commit();
      calls = failing.calls();
      if (!failing.triggered()) {
        EXPECT_TRUE(committed);
        break;
      }
    }
    EXPECT_FALSE(committed) << failAt;
    // "original bytes" has 14 characters and "replacement" 11, so the size alone tells which
    // content is there.
    EXPECT_EQ(vlmtest::ReadFile(f).size(), 14u) << failAt;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.ogg"}) << failAt;
    ASSERT_LT(failAt, 50) << calls;
  }
  EXPECT_EQ(vlmtest::ReadFile(f).size(), 11u);
}

TEST(TempFileBeside, ASymbolicLinkStaysALinkToTheNewFile) {
  TempDir dir;
  std::string target = dir.File("music.mp3"), link = dir.File("link.mp3");
  vlmtest::WriteFile(target, std::string("old"));
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  vlm::TempFileBeside t(link);
  ASSERT_TRUE(t.Write("new", 3));
  ASSERT_TRUE(t.Commit());
  struct stat st;
  // Plain stat would follow the link and report the target's type.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(vlmtest::ReadFile(target), vlmtest::Bytes({'n', 'e', 'w'}));
}
