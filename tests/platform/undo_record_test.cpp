// A change in place that was cut off leaves a record beside the file. A read
// reads through it (it sees the old bytes, and writes nothing); the next
// writer applies it, and never one that is damaged, meant for another file,
// planted by someone else, or whose write had finished.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "support/test_support.h"
#include "vlm/byte_source.h"
#include "vlm/fileutil.h"
#include "vlm/inplace_patch.h"
#include "vlm/opened_name.h"
#include "vlm/undo_record.h"
#include "vlm/write_target.h"

using namespace vlmtest;

namespace {

Bytes B8(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Leaves what a writer killed after flushing its record leaves: a record of
// the old bytes at 2..5 and length 10 for a write meant to leave
// "01NEWS6789ab", and a file that is part new.
void LeaveInterruptedWrite(const std::string& path, const std::string& fileAfter = "01NEWS6789") {
  WriteFile(path, std::string("0123456789"));
  {
    vlm::WriteTarget target(path);
    ASSERT_TRUE(target.ok());
    vlm::FreshFile record = vlm::MakeFreshFileBeside(target);
    ASSERT_TRUE(record.ok());
    ASSERT_TRUE(vlm::WriteAllAt(record.fd, "2345", 4, 0));
    vlm::RecordPlan plan;
    plan.lengthToSet = 10;
    plan.ranges = {{2, 4}};
    plan.extents = {{2, 4}, {10, 2}};
    plan.newLength = 12;
    const std::string meant = "01NEWS6789ab";
    plan.newStateSum = vlm::StateChecksum(
        [&](uint64_t at, uint8_t* out, size_t n) {
          std::memcpy(out, meant.data() + at, n);
          return n;
        },
        plan.extents, plan.newLength);
    int err = 0;
    ASSERT_TRUE(vlm::PublishRecord(record, target, plan, &err)) << err;
  }
  WriteFile(path, fileAfter);  // same inode: WriteFile truncates
}

std::string RecordOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  const size_t slash = path.find_last_of('/');
  return path.substr(0, slash + 1) + vlm::RecordLeafFor(path.substr(slash + 1), st.st_ino);
}

// What a read of the file sees: the bytes through a sound record, or the file's.
Bytes ReadThrough(const std::string& path) {
  vlm::OpenedName file = vlm::OpenedName::Open(path, O_RDONLY);
  EXPECT_TRUE(file.ok());
  std::unique_ptr<vlm::ByteSource> overlay = vlm::OverlayOfRecord(file);
  if (!overlay) return ReadFile(path);
  Bytes b((size_t)overlay->Length());
  EXPECT_EQ(overlay->ReadAt(0, b.data(), b.size()), b.size());
  return b;
}

void OpenForWriting(const std::string& path) {
  vlm::WriteTarget target(path);
  ASSERT_TRUE(target.ok());
}

}  // namespace

TEST(UndoRecord, AReadReadsThroughItAndTheNextWriterPutsTheOldBytesBack) {
  TempDir dir;
  const std::string path = dir.File("a.mp3");
  LeaveInterruptedWrite(path);
  ASSERT_EQ(access(RecordOf(path).c_str(), F_OK), 0);
  EXPECT_EQ(ReadThrough(path), B8("0123456789"));
  // The read wrote nothing.
  EXPECT_EQ(ReadFile(path), B8("01NEWS6789"));
  EXPECT_EQ(access(RecordOf(path).c_str(), F_OK), 0);

  OpenForWriting(path);
  EXPECT_EQ(ReadFile(path), B8("0123456789"));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.mp3"});

  // A patch finds it as well, before it reads anything.
  LeaveInterruptedWrite(path);
  vlm::InPlacePatch patch(path);
  ASSERT_TRUE(patch.ok());
  EXPECT_EQ(patch.length(), 10u);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.mp3"});
}

TEST(UndoRecord, AWriteThatHadFinishedIsKept) {
  TempDir dir;
  const std::string path = dir.File("a.mpc");
  LeaveInterruptedWrite(path, "01NEWS6789ab");
  EXPECT_EQ(ReadThrough(path), B8("01NEWS6789ab"));
  OpenForWriting(path);
  EXPECT_EQ(ReadFile(path), B8("01NEWS6789ab"));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.mpc"});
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
    EXPECT_EQ(ReadThrough(path), B8("01NEWS6789")) << c.what;
    OpenForWriting(path);
    EXPECT_EQ(ReadFile(path), B8("01NEWS6789")) << c.what;
  }
  // A record for another file (its inode) is not this one's.
  TempDir dir;
  const std::string path = dir.File("b.ogg"), other = dir.File("c.ogg");
  LeaveInterruptedWrite(path);
  WriteFile(other, std::string("another file"));
  const std::string record = RecordOf(path);
  ASSERT_EQ(rename(record.c_str(), RecordOf(other).c_str()), 0);
  EXPECT_EQ(ReadThrough(other), B8("another file"));
  OpenForWriting(other);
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
