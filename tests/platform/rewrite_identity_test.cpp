// A rewrite leaves the same file as far as anyone can tell: its hard links
// show the new content, its owner, group, mode, ACL and attributes stay, and
// a caller who may not write the file cannot replace it through the directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>

#include "support/as_nobody.h"
#include "support/test_support.h"
#include "vlm/fileutil.h"

using namespace vlmtest;

namespace {

Bytes B8(const std::string& s) { return Bytes(s.begin(), s.end()); }

bool Rewrite(const std::string& path, const std::string& content) {
  vlm::TempFileBeside t(path);
  return t.ok() && t.Write(content.data(), content.size()) && t.Commit();
}

std::string Attribute(const std::string& path, const char* name) {
  char buf[512];
  ssize_t n = getxattr(path.c_str(), name, buf, sizeof buf);
  return n < 0 ? "<none>" : std::string(buf, (size_t)n);
}

}  // namespace

TEST(RewriteIdentity, HardLinksAttributesAndAclStay) {
  TempDir dir;
  const std::string path = dir.File("song.ogg"), link = dir.File("same.ogg");
  WriteFile(path, std::string("old content"));
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(setxattr(path.c_str(), "user.rating", "5", 1, 0), 0);
  ASSERT_EQ(std::system(("setfacl -m u:65534:rw " + path).c_str()), 0);
  const std::string acl = Attribute(path, "system.posix_acl_access");
  ASSERT_NE(acl, "<none>");
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  // One name: replaced by a new file that is given everything.
  ASSERT_TRUE(Rewrite(path, "new content, longer"));
  EXPECT_EQ(Attribute(path, "user.rating"), "5");
  EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);

  // Two names: the same inode gets the new bytes, so both names show them.
  ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  ASSERT_TRUE(Rewrite(link, "third"));
  EXPECT_EQ(ReadFile(path), B8("third"));
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(Attribute(link, "user.rating"), "5");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"same.ogg", "song.ogg"}));
}

TEST(RewriteIdentity, OwnerAndGroupStayWhoeverWrites) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  const std::string path = dir.File("theirs.mp3");
  WriteFile(path, std::string("old"));
  // Owned by someone else, writable by all: an ordinary user rewriting it
  // must not become its owner.
  ASSERT_EQ(chown(path.c_str(), 4321, 4321), 0);
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  EXPECT_EQ(RunAsNobody([&] { return Rewrite(path, "written by nobody") ? 0 : 1; }), 0);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4321u);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(ReadFile(path), B8("written by nobody"));
  // And root's rewrite gives the new file the old owner too.
  ASSERT_TRUE(Rewrite(path, "written by root"));
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"theirs.mp3"});
}

TEST(RewriteIdentity, AFileTheCallerMayNotWriteIsNotReplaced) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);  // anyone may rename in here
  const std::string path = dir.File("root.ogg");
  WriteFile(path, std::string("root's own"));
  ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  int result = RunAsNobody([&] {
    vlm::TempFileBeside t(path);
    if (t.ok()) return 1;
    return t.error() == EACCES ? 0 : 2;
  });
  EXPECT_EQ(result, 0);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(ReadFile(path), B8("root's own"));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"root.ogg"});
}
