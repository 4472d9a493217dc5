// The write target: a name opened once by the rule of protected links, and
// one lock per file per process, so a write never waits for itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/as_nobody.h"
#include "support/test_support.h"
#include "vlm/opened_name.h"
#include "vlm/write_target.h"

using namespace vlmtest;

TEST(WriteTarget, ASecondNameOfAFileThisThreadWritesIsBusyAtOnce) {
  TempDir dir;
  const std::string path = dir.File("a.wav"), other = dir.File("b.wav");
  WriteFile(path, std::string("RIFF"));
  // A hard link gives one inode two names, so the clash below can come only from the file's
  // identity, not from its path.
  ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
  vlm::WriteTarget first(path);
  ASSERT_TRUE(first.ok());
  // Without the process's own table of locks this would wait on itself
  // (for ever, when the wait had no bound).
  vlm::WriteTarget second(other);
  EXPECT_TRUE(second.busy());
  // The same name reaches the target already open.
  EXPECT_EQ(vlm::WriteTarget::HeldFor(path), &first);
}

TEST(WriteTarget, AnotherThreadWaitsForTheLock) {
  TempDir dir;
  const std::string path = dir.File("a.mp3");
  WriteFile(path, std::string("ID3"));
  // Held on the heap so that the lock can be given up in mid-test, by reset(), rather than at the
  // end of the scope.
  auto first = std::make_unique<vlm::WriteTarget>(path);
  ASSERT_TRUE(first->ok());
  bool gotIt = false;
  std::thread waiter([&] { gotIt = vlm::WriteTarget(path).ok(); });
  // Gives the waiter time to reach the held lock. If it starts later than this, the test still
  // passes but no wait was exercised.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Must come before join(): the waiter needs this lock to finish. Reading gotIt after join() is
  // free of a race.
  first.reset();
  waiter.join();
  EXPECT_TRUE(gotIt);
}

TEST(WriteTarget, TheLastLinkIsFollowedByTheRuleOfProtectedLinks) {
  ASSERT_EQ(geteuid(), 0u) << "the cases need links of another user";
  struct Case {
    const char* what;
    mode_t folder;
    uid_t folderOwner, linkOwner;
    bool followed;
  };
  // A link is refused when others may write the folder and the link's owner is neither the caller
  // nor the folder's owner. The sticky bit alone changes nothing: 0777 and 01777 both refuse
  // kNobody's link in root's folder.
  const Case cases[] = {
      {"the caller's own link", 0777, 0, 0, true},
      {"a stranger's link in a folder anyone may write", 0777, 0, kNobody, false},
      {"a stranger's link in a sticky folder", 01777, 0, kNobody, false},
      {"the folder owner's link in a sticky folder", 01777, kNobody, kNobody, true},
      {"a stranger's link in a folder only its owner may write", 0755, 0, kNobody, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string folder = dir.File("folder"), target = dir.File("target.ogg");
    WriteFile(target, std::string("OggS"));
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string link = folder + "/link.ogg";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // lchown changes the link itself; chown would follow it and change target.ogg.
    ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    ASSERT_EQ(chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
    // Set by chmod because the umask cuts the mode given to mkdir: under 022, 0777 would become
    // 0755, which is a followed case.
    ASSERT_EQ(chmod(folder.c_str(), c.folder), 0);
    vlm::OpenedName opened = vlm::OpenedName::Open(link, O_RDONLY);
    EXPECT_EQ(opened.ok(), c.followed) << c.what;
    if (opened.ok()) EXPECT_EQ(opened.leaf(), "target.ogg") << c.what;
    else EXPECT_EQ(opened.error(), EACCES) << c.what;
  }
}

TEST(WriteTarget, TheOwnersReadOnlyMarkStaysWhileTheFileIsOpen) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  const std::string path = dir.File("a.flac");
  WriteFile(path, std::string("fLaC"));
  ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // Root passes over mode bits, so only an ordinary owner meets the 0444 mark. The number returned
  // names the step that failed.
  EXPECT_EQ(RunAsNobody([&] {
              vlm::WriteTarget target(path);
              if (!target.ok()) return 1;
              struct stat st;
              if (stat(path.c_str(), &st) != 0 || (st.st_mode & 07777) != 0444) return 2;
              return target.openedPastReadOnlyMark() && write(target.fd(), "x", 1) == 1 ? 0 : 3;
            }),
            0);
  // Looked at again once the target is closed, since the check inside covers only the time it was
  // open.
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}
