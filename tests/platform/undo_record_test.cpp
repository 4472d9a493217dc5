// A change in place that was cut off leaves a record beside the file; the
// next reader or writer applies it, and never one that is damaged, meant for
// another file, or planted by someone else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/test_support.h"
#include "vlm/fileutil.h"
#include "vlm/inplace_patch.h"
#include "vlm/interrupted_write.h"
#include "vlm/undo_record.h"

using namespace vlmtest;

namespace {

Bytes B8(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Leaves what a writer killed after flushing its record leaves: a record of
// the old bytes at 2..5 and length 10, and a file that is part new.
void LeaveInterruptedWrite(const std::string& path) {
  WriteFile(path, std::string("0123456789"));
  vlm::FileSnapshot file = vlm::SnapshotOf(path);
  vlm::FreshFile record = vlm::MakeFreshFileBeside(path);
  ASSERT_TRUE(record.ok());
  ASSERT_TRUE(vlm::WriteAllAt(record.fd, "2345", 4, 0));
  int err = 0;
  ASSERT_TRUE(vlm::PublishRecord(record, path, file, 10, {{2, 4}}, &err)) << err;
  vlm::DiscardFreshFile(record);
  WriteFile(path, std::string("01NEWS6789 and more"));  // same inode: WriteFile truncates
}

std::string RecordOf(const std::string& path) { return vlm::RecordPathFor(path, vlm::SnapshotOf(path).ino); }

}  // namespace

TEST(UndoRecord, TheNextReadOrWritePutsTheOldBytesBack) {
  TempDir dir;
  const std::string path = dir.File("a.mp3");
  LeaveInterruptedWrite(path);
  ASSERT_EQ(access(RecordOf(path).c_str(), F_OK), 0);
  vlm::RecoverInterruptedWriteOf(path);
  EXPECT_EQ(ReadFile(path), B8("0123456789"));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.mp3"});

  // A writer finds it as well, before it reads anything.
  LeaveInterruptedWrite(path);
  vlm::InPlacePatch patch(path);
  ASSERT_TRUE(patch.ok());
  EXPECT_EQ(patch.length(), 10u);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.mp3"});
}

TEST(UndoRecord, AnUnsoundRecordIsNotApplied) {
  struct Case {
    const char* what;
    void (*spoil)(const std::string& record);
  };
  const Case cases[] = {
      {"a byte of the old bytes changed", [](const std::string& r) {
         Bytes b = ReadFile(r);
         b[1] ^= 0xFF;
         WriteFile(r, b);
       }},
      {"cut short", [](const std::string& r) { ASSERT_EQ(truncate(r.c_str(), 30), 0); }},
      {"another user's file", [](const std::string& r) { ASSERT_EQ(chown(r.c_str(), 4321, 4321), 0); }},
      {"a link to another file", [](const std::string& r) {
         std::string elsewhere = r + ".moved";
         ASSERT_EQ(rename(r.c_str(), elsewhere.c_str()), 0);
         ASSERT_EQ(symlink(elsewhere.c_str(), r.c_str()), 0);
       }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("a.ogg");
    LeaveInterruptedWrite(path);
    // chown to a stranger needs root; as anyone else the owner is already us.
    if (c.spoil == cases[2].spoil && geteuid() != 0) continue;
    c.spoil(RecordOf(path));
    vlm::RecoverInterruptedWriteOf(path);
    EXPECT_EQ(ReadFile(path), B8("01NEWS6789 and more")) << c.what;
  }
  // A record for another file (its inode) is not this one's.
  TempDir dir;
  const std::string path = dir.File("b.ogg"), other = dir.File("c.ogg");
  LeaveInterruptedWrite(path);
  WriteFile(other, std::string("another file"));
  const std::string record = RecordOf(path);
  ASSERT_EQ(rename(record.c_str(), RecordOf(other).c_str()), 0);
  vlm::RecoverInterruptedWriteOf(other);
  EXPECT_EQ(ReadFile(other), B8("another file"));
}

TEST(UndoRecord, ACompletedPatchLeavesNoRecord) {
  TempDir dir;
  const std::string path = dir.File("c.wav");
  WriteFile(path, std::string(10000, 'x'));
  vlm::InPlacePatch patch(path);
  patch.Write(4090, B8("across a page"));
  patch.Write(0, B8("head"));
  patch.SetLength(9000);
  ASSERT_TRUE(patch.Apply());
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"c.wav"});
  EXPECT_EQ(vlm::FileLength(path), 9000);
}
