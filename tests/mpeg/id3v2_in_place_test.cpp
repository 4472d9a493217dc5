// An ID3v2 write that fits the old tag's space changes only that space and
// does not read the audio; one that does not fit leaves room for the next;
// a write that fails at any step leaves the file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_streams.h"
#include "support/failing_writes.h"
#include "support/write_through_target.h"

using namespace mpegtest;

namespace {

// Bytes this process has read through system calls so far.
long long BytesReadSoFar() {
  // The rchar line in this file counts bytes handed over by read calls even when they come from
  // the page cache, so a read of a file written moments ago still shows.
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  // Given when the file does not open or has no rchar line.
  return -1;
}

// Tells a write into the existing file, which keeps the inode, from a new file put in its place. 0
// stands for a failed stat.
ino_t Inode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Fields with the title and an artist.
struct Titled : vlm::AudioState {
  explicit Titled(const std::u16string& title) {
    infoTitle.AssignWide(title);
    infoArtist.AssignWide(u"Artist");
  }
};

TEST(Id3v2InPlace, AWriteThatFitsTouchesOnlyTheTagAndReadsNoAudio) {
  vlmtest::TempDir dir;
  std::string path = dir.File("long.mp3");
  // 4u << 20 is 4,194,304 bytes, sixteen times the read limit checked below, so a pass over the
  // audio could not stay under it.
  const Bytes audio = Join({FramesFilling(kMpeg1L3_128, 4u << 20), Id3v1("v1", "", "", "", "", 1, 2)});
  // The literals contain zero bytes, so their lengths are given: 1 + 9 + 1 + 1 + 1 = 13 for the
  // picture's head. The new title is 33 characters longer than "Old" and a TPE1 frame comes on
  // top, which the 2000 bytes of padding hold easily.
  const Bytes tag = Id3v2Tag(Join({Id3v2Frame("TIT2", Latin(std::string("\0Old", 4))),
                                   Id3v2Frame("APIC", Join({Latin(std::string("\0image/png\0\x03\0", 13)), Bytes(5000, 7)}))}),
                             2000);
  vlmtest::WriteFile(path, Join({tag, audio}));
  ino_t inode = Inode(path);

  vlm::CMp3Info info;
  // Taken right before the write and again right after it, so the test's own WriteFile and
  // ReadFile stay out of the difference.
  long long before = BytesReadSoFar();
  vlm::WriteOutcome outcome = info.WriteId3v2(vlmtest::TargetFor(path), Titled(u"A new title, longer than the old one"));
  long long read = BytesReadSoFar() - before;
  ASSERT_EQ(outcome.status, vlm::WriteStatus::Written) << outcome.detail;
  EXPECT_TRUE(info.id3v2.wroteInPlace);
  EXPECT_LT(read, 256 * 1024) << "the audio was read";

  Bytes now = vlmtest::ReadFile(path);
  // Fatal on a mismatch, because the comparison below walks audio.size() bytes from the end of the
  // tag and needs them to be there.
  ASSERT_EQ(now.size(), tag.size() + audio.size());
  EXPECT_TRUE(std::equal(audio.begin(), audio.end(), now.begin() + (long)tag.size()));
  EXPECT_EQ(Inode(path), inode);
  vlm::CMp3Info back;
  vlm::AudioState fields;
  back.ReadTags(vlmtest::FileOnDisk(path), 2, fields);
  EXPECT_EQ(fields.infoTitle.view(), u"A new title, longer than the old one");
  // The tag keeps its full old size: the padding shrank by what the frames gained, so the audio
  // did not have to move.
  EXPECT_EQ(back.id3v2.tagSize, (int64_t)tag.size());
}

TEST(Id3v2InPlace, AGrowingWriteLeavesRoomForTheNext) {
  vlmtest::TempDir dir;
  std::string path = dir.File("grow.mp3");
  const Bytes audio = Frames(kMpeg1L3_128, 50);
  // With no padding at all, any longer title forces the file to be rewritten.
  const Bytes tag = Id3v2Tag(Id3v2Frame("TIT2", Latin(std::string("\0Old", 4))), 0);
  vlmtest::WriteFile(path, Join({tag, audio}));

  vlm::CMp3Info first;
  ASSERT_TRUE(first.WriteId3v2(vlmtest::TargetFor(path), Titled(std::u16string(3000, u'a'))).ok());
  EXPECT_FALSE(first.id3v2.wroteInPlace);
  Bytes grown = vlmtest::ReadFile(path);
  EXPECT_TRUE(std::equal(audio.begin(), audio.end(), grown.end() - (long)audio.size()));
  // Each frame is a 10-byte header, an encoding byte and the text: 3001 is 1 + 3000 for the title,
  // 7 is 1 + 6 for "Artist". That makes 3028 bytes.
  size_t frames = 10 + 3001 + 10 + 7;  // TIT2 and TPE1
  // The other 10 is the tag's own header.
  size_t padding = grown.size() - audio.size() - 10 - frames;
  EXPECT_GE(padding, 966u);

  // The next write, larger by less than that padding, is in place.
  ino_t inode = Inode(path);
  vlm::CMp3Info second;
  // 900 more one-byte characters fit the 966 bytes of padding at least, and the artist stays the
  // same length.
  ASSERT_TRUE(second.WriteId3v2(vlmtest::TargetFor(path), Titled(std::u16string(3000 + 900, u'b'))).ok());
  EXPECT_TRUE(second.id3v2.wroteInPlace);
  EXPECT_EQ(Inode(path), inode);
  EXPECT_EQ(vlmtest::ReadFile(path).size(), grown.size());

  // Large tags get a tenth of their size.
  vlm::CMp3Info large;
  ASSERT_TRUE(large.WriteId3v2(vlmtest::TargetFor(path), Titled(std::u16string(100000, u'c'))).ok());
  vlm::CMp3Info back;
  vlm::AudioState read;
  back.ReadTags(vlmtest::FileOnDisk(path), 2, read);
  // 100000 for the title plus a tenth of it as padding gives the lower bound of 110000.
  EXPECT_GE(back.id3v2.tagSize, 100000 + 10000);
  EXPECT_EQ(read.infoTitle.view(), std::u16string(100000, u'c'));
}

TEST(Id3v2InPlace, AFailedWriteAtAnyStepLeavesTheFile) {
  const Bytes audio = Frames(kMpeg1L3_128, 20);
  // The first tag has 500 bytes to grow into, the second none, so the two cases go through the two
  // ways of writing.
  struct {
    const char* name;
    Bytes tag;
    std::u16string title;
  } cases[] = {
      {"in place", Id3v2Tag(Id3v2Frame("TIT2", Latin(std::string("\0Old", 4))), 500), u"Fits"},
      {"rewrite", Id3v2Tag(Id3v2Frame("TIT2", Latin(std::string("\0Old", 4))), 0), u"Does not fit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes original = Join({c.tag, audio});
    bool completed = false;
    // Fails the first write step, then the second, and so on, until a run gets through without
    // meeting its failure. The limit of 100 keeps the loop finite if that never happens.
    for (int failAt = 1; failAt < 100 && !completed; ++failAt) {
      SCOPED_TRACE(failAt);
      vlmtest::TempDir dir;
      std::string path = dir.File("f.mp3");
      vlmtest::WriteFile(path, original);
      vlm::CMp3Info info;
      vlm::WriteOutcome outcome;
      bool triggered;
      {
        // The braces end this object's life before the checks, so reading the file back and
        // listing the directory are not subject to it.
        vlmtest::FailingWrites fail(failAt);
        outcome = info.WriteId3v2(vlmtest::TargetFor(path), Titled(c.title));
        triggered = fail.triggered();
      }
      // failAt is now past the last step the write takes, so nothing was made to fail and the
      // write has to succeed.
      if (!triggered) {
        completed = true;
        EXPECT_TRUE(outcome.ok());
        continue;
      }
      EXPECT_FALSE(outcome.ok());
      EXPECT_EQ(vlmtest::ReadFile(path), original);
      // No temporary file may stay behind next to the original.
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{"f.mp3"});
    }
    // Without this, a write that still met its failure at step 99 would end the loop unnoticed.
    EXPECT_TRUE(completed);
  }
}

}  // namespace
