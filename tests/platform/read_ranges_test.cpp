// Where a read read: reads that overlap or touch are joined, the note stays
// within its bounds (the first ranges kept), and the hash of those bytes
// tells a change inside them, which the head-and-tail mark does not see in
// the middle of a large file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "vlm/file_snapshot.h"
#include "vlm/read_ranges.h"

namespace {

using vlm::ByteRange;
using vlm::MemoryBytes;
using vlm::RecordingBytes;
using vlmtest::Bytes;

struct Reads {
  const char* what;
  std::vector<ByteRange> reads;
  std::vector<ByteRange> noted;
};

TEST(RecordingBytes, JoinsReadsThatOverlapOrTouch) {
  const Bytes file(100000, 7);
  const MemoryBytes memory(file);
  const Reads cases[] = {
      {"apart", {{10, 5}, {100, 5}}, {{10, 5}, {100, 5}}},
      {"out of order", {{100, 5}, {10, 5}}, {{10, 5}, {100, 5}}},
      {"touching", {{10, 5}, {15, 5}}, {{10, 10}}},
      {"overlapping", {{10, 10}, {5, 10}}, {{5, 15}}},
      {"one bridging two", {{10, 5}, {30, 5}, {12, 20}}, {{10, 25}}},
      {"inside another", {{10, 50}, {20, 5}}, {{10, 50}}},
      {"past the end", {{99990, 50}}, {{99990, 10}}},
      {"nothing read", {{200000, 10}}, {}},
  };
  for (const Reads& c : cases) {
    RecordingBytes recording(memory);
    uint8_t buf[64];
    for (const ByteRange& r : c.reads) recording.ReadAt(r.offset, buf, (size_t)r.length);
    EXPECT_EQ(recording.ranges(), c.noted) << c.what;
  }
}

TEST(RecordingBytes, KeepsTheFirstRangesWithinItsBounds) {
  const Bytes file(12u << 20, 1);
  const MemoryBytes memory(file);
  RecordingBytes recording(memory);
  uint8_t byte;
  // A frame walk: a byte every 100, more ranges than are kept.
  for (uint64_t at = 0; at < 1000 * 100; at += 100) ASSERT_EQ(recording.ReadAt(at, &byte, 1), 1u);
  ASSERT_EQ(recording.ranges().size(), RecordingBytes::kMostRanges);
  EXPECT_EQ(recording.ranges().back().offset, (RecordingBytes::kMostRanges - 1) * 100);

  // A reader that reads the whole file in large blocks.
  RecordingBytes whole(memory);
  std::vector<uint8_t> block(1u << 20);
  for (uint64_t at = 0; at < file.size(); at += block.size()) whole.ReadAt(at, block.data(), block.size());
  uint64_t noted = 0;
  for (const ByteRange& r : whole.ranges()) noted += r.length;
  EXPECT_EQ(noted, RecordingBytes::kMostBytes);
  EXPECT_EQ(whole.ranges().front().offset, 0u);
}

TEST(MarkOfRanges, TellsAChangeInTheMiddleThatTheHeadAndTailDoNotShow) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("big");
  Bytes file(300000, 0x11);
  vlmtest::WriteFile(path, file);
  const MemoryBytes before(file);
  RecordingBytes recording(before);
  uint8_t tag[32];
  ASSERT_EQ(recording.ReadAt(150000, tag, sizeof tag), sizeof tag);
  const std::vector<ByteRange> ranges = recording.ranges();
  const uint64_t mark = vlm::MarkOfRanges(before, ranges);
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const uint64_t headAndTail = vlm::ContentMarkOf(fd, (int64_t)file.size());
  ::close(fd);

  Bytes changed = file;
  changed[150010] ^= 0xFF;  // same size, inside what was read
  vlmtest::WriteFile(path, changed);
  EXPECT_NE(vlm::MarkOfRanges(MemoryBytes(changed), ranges), mark);
  const int again = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(again, 0);
  EXPECT_EQ(vlm::ContentMarkOf(again, (int64_t)changed.size()), headAndTail);
  ::close(again);

  Bytes outside = file;
  outside[140000] ^= 0xFF;  // not read: the ranges do not tell
  EXPECT_EQ(vlm::MarkOfRanges(MemoryBytes(outside), ranges), mark);
  // A file cut short of a range never gives the read's mark.
  const Bytes cut(file.begin(), file.begin() + 150016);
  EXPECT_NE(vlm::MarkOfRanges(MemoryBytes(cut), ranges), mark);
}

}  // namespace
