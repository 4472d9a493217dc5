// The bytes a format reads, from a file and from memory: the same answers
// from both, nothing past the end or past the length a file had when its
// source was made, and no bytes at all from what is not a regular file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "support/test_support.h"
#include "vlm/byte_source.h"

namespace {

using vlmtest::Bytes;

Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)(i * 7 + 3);
  return b;
}

struct Read {
  uint64_t offset;
  size_t size;
  size_t expected;
};

// Reads at the start, in the middle, across the end, at it and past it.
const Read kReads[] = {{0, 0, 0},    {0, 10, 10},   {500, 100, 100},        {990, 100, 10},
                       {1000, 1, 0}, {5000, 10, 0}, {UINT64_MAX - 1, 10, 0}};

void ExpectReads(const vlm::ByteSource& source, const Bytes& content) {
  EXPECT_EQ(source.Length(), (int64_t)content.size());
  EXPECT_EQ(source.size(), content.size());
  for (const Read& r : kReads) {
    SCOPED_TRACE(r.offset);
    Bytes out(r.size + 1, 0xEE);
    ASSERT_EQ(source.ReadAt(r.offset, out.data(), r.size), r.expected);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + (long)r.expected, content.begin() + (long)r.offset));
    EXPECT_EQ(out[r.expected], 0xEE) << "a byte written past what was read";
    EXPECT_EQ(source.ReadExactlyAt(r.offset, out.data(), r.size), r.expected == r.size);
  }
}

TEST(ByteSource, FileAndMemoryReadAlike) {
  vlmtest::TempDir dir;
  const Bytes content = Pattern(1000);
  vlmtest::WriteFile(dir.File("a.bin"), content);
  ExpectReads(vlm::MemoryBytes(content), content);
  vlmtest::FileOnDisk file(dir.File("a.bin"));
  EXPECT_GE(file.Descriptor(), 0);
  ExpectReads(file, content);
  EXPECT_EQ(vlm::MemoryBytes(content).Descriptor(), -1) << "memory has no descriptor to copy from";
}

TEST(ByteSource, AFileReadsNoFurtherThanItsLengthWhenTheSourceWasMade) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("a.bin");
  vlmtest::WriteFile(path, Pattern(1000));
  vlmtest::FileOnDisk file(path);
  vlmtest::WriteFile(path, Pattern(3000));  // grows in place after
  uint8_t out[100];
  EXPECT_EQ(file.Length(), 1000);
  EXPECT_EQ(file.ReadAt(950, out, sizeof out), 50u);
  EXPECT_EQ(file.ReadAt(2000, out, sizeof out), 0u);
  // Cut short after: the reads are short where the file now ends.
  ASSERT_EQ(::truncate(path.c_str(), 500), 0);
  EXPECT_EQ(file.ReadAt(450, out, sizeof out), 50u);
}

TEST(ByteSource, WhatIsNoRegularFileHoldsNoBytes) {
  vlmtest::TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {dir.path(), fifo, dir.File("missing")}) {
    SCOPED_TRACE(path);
    vlmtest::FileOnDisk file(path);
    uint8_t out[4];
    EXPECT_EQ(file.Length(), -1);
    EXPECT_EQ(file.size(), 0u);
    EXPECT_EQ(file.ReadAt(0, out, sizeof out), 0u);
  }
  EXPECT_EQ(vlm::FileBytes(-1).Length(), -1);
}

// A sparse file's hole may be stepped over, never its data.
TEST(ByteSource, NextDataNeverStepsOverData) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("sparse.bin");
  constexpr off_t kData = 8 << 20;
  {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "data", 4, kData), 4);
    ::close(fd);
  }
  vlmtest::FileOnDisk file(path);
  for (uint64_t from : {uint64_t{0}, uint64_t{4096}, (uint64_t)kData - 1}) {
    const uint64_t next = file.NextData(from);
    EXPECT_GE(next, from);
    EXPECT_LE(next, (uint64_t)kData);
  }
  EXPECT_EQ(file.NextData((uint64_t)kData), (uint64_t)kData);
  const Bytes content = Pattern(100);
  EXPECT_EQ(vlm::MemoryBytes(content).NextData(7), 7u);
}

}  // namespace
