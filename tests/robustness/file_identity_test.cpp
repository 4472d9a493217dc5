// After a write of any format the file is the same file: a second hard link
// shows the new content, and a user attribute and an ACL are still there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>

#include "robustness/written_fixtures.h"
#include "support/test_support.h"

namespace {

std::string Attribute(const std::string& path, const char* name) {
  char buf[512];
  ssize_t n = getxattr(path.c_str(), name, buf, sizeof buf);
  return n < 0 ? "<none>" : std::string(buf, (size_t)n);
}

class FileIdentity : public ::testing::TestWithParam<vlmtest::WrittenFixture> {};

TEST_P(FileIdentity, LinksAttributesAndAclSurviveAWrite) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("song" + GetParam().extension), link = dir.File("same" + GetParam().extension);
  vlmtest::WriteFile(path, vlmtest::ReadFile(GetParam().path));
  ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
  ASSERT_EQ(setxattr(path.c_str(), "user.origin", "ripped", 6, 0), 0);
  ASSERT_EQ(std::system(("setfacl -m u:65534:r " + path).c_str()), 0);
  const std::string acl = Attribute(path, "system.posix_acl_access");
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  auto o = vlmtest::NewObject();
  o->put_mp3TagInfoVersion(GetParam().tagVersion);
  vlm::Bstr name = vlmtest::B(path);
  ASSERT_EQ(o->GetAudioInformation(name.get()), S_OK);
  // Long enough that no format has room for it in place.
  const std::string title(3000, 'T');
  o->put_infoTitle(vlmtest::B(title).get());
  ASSERT_EQ(o->SetAudioInformation(name.get()), S_OK);

  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(vlmtest::ReadFile(link), vlmtest::ReadFile(path));
  EXPECT_EQ(Attribute(path, "user.origin"), "ripped");
  EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
  EXPECT_EQ(dir.Entries().size(), 2u);

  auto back = vlmtest::NewObject();
  back->put_mp3TagInfoVersion(GetParam().tagVersion);
  ASSERT_EQ(back->GetAudioInformation(vlmtest::B(link).get()), S_OK);
  BSTR got = nullptr;
  back->get_infoTitle(&got);
  std::string read = vlmtest::Take(got);
  // ID3v1 and the Musepack tag hold 30 bytes of it.
  EXPECT_EQ(read, read.size() == 30 ? title.substr(0, 30) : title);
}

INSTANTIATE_TEST_SUITE_P(Formats, FileIdentity, ::testing::ValuesIn(vlmtest::WrittenFixtures()),
                         vlmtest::WrittenFixtureName);

}  // namespace
