#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/riff_builder.h"
#include "support/test_support.h"
#include "vlm/riff.h"

using namespace vlmtest;
using vlm::ChunkInfo;
using vlm::FourCC;
using vlm::RiffFile;

namespace {

// RIFF WAVE with an odd chunk (5 bytes and a pad), a LIST and a data chunk.
Bytes Sample() {
  return Riff("WAVE", {Chunk("odd!", Text("abcde")), List("INFO", {Chunk("IART", ZText("Me"))}),
                       DataChunk(4)});
}

}  // namespace

TEST(RiffWalk, DescendAndAscendFollowOffsetsAndPadBytes) {
  Bytes bytes = Sample();
  RiffFile f;
  f.OpenMemory(&bytes);
  ChunkInfo riff, c;
  ASSERT_TRUE(f.DescendRiff(&riff, FourCC("WAVE")));
  EXPECT_EQ(riff.dataOffset, 8u);  // that of the form type
  EXPECT_EQ(riff.dataEnd(), bytes.size());
  EXPECT_EQ(f.position(), 12u);

  ASSERT_TRUE(f.Descend(&c, &riff));
  EXPECT_EQ(c.id, FourCC("odd!"));
  EXPECT_EQ(c.size, 5u);
  EXPECT_EQ(c.dataOffset, 20u);
  ASSERT_TRUE(f.Ascend(&c));
  EXPECT_EQ(f.position(), 26u);  // behind the pad byte

  ASSERT_TRUE(f.Descend(&c, &riff));
  EXPECT_EQ(c.id, FourCC("LIST"));
  EXPECT_EQ(c.type, FourCC("INFO"));
  EXPECT_EQ(c.dataOffset, 34u);
  EXPECT_EQ(f.position(), 38u);
  ChunkInfo sub;
  ASSERT_TRUE(f.Descend(&sub, &c));
  EXPECT_EQ(sub.id, FourCC("IART"));
  ASSERT_TRUE(f.Ascend(&sub));
  EXPECT_FALSE(f.Descend(&sub, &c)) << "no header fits in the rest of the LIST";
  f.Seek(c.dataOffset - 8);
  ASSERT_TRUE(f.Descend(&c, &riff));
  ASSERT_TRUE(f.Ascend(&c));

  ASSERT_TRUE(f.Descend(&c, &riff));
  EXPECT_EQ(c.id, FourCC("data"));
  ASSERT_TRUE(f.Ascend(&c));
  EXPECT_FALSE(f.Descend(&c, &riff));
}

// From the position, the first chunk with the id within the parent, as the
// formats' walks find them.
bool FindChunk(RiffFile& f, ChunkInfo* chunk, const ChunkInfo* parent, uint32_t id) {
  while (f.Descend(chunk, parent)) {
    if (chunk->id == id) return true;
    f.Seek(chunk->end());
  }
  return false;
}

TEST(RiffWalk, FindsChunksAndFormsByName) {
  Bytes bytes = Concat({Chunk("JUNK", Bytes(3)), Riff("AVI ", {}), Sample()});
  RiffFile f;
  f.OpenMemory(&bytes);
  ChunkInfo riff, c;
  ASSERT_TRUE(f.DescendRiff(&riff, FourCC("WAVE")));
  EXPECT_EQ(riff.headerOffset(), 12u + 12u);
  ASSERT_TRUE(FindChunk(f, &c, &riff, FourCC("data")));
  EXPECT_EQ(c.size, 4u);
  f.Seek(riff.dataOffset + 4);
  EXPECT_FALSE(FindChunk(f, &c, &riff, FourCC("cue ")));
  f.Seek(0);
  EXPECT_FALSE(f.DescendRiff(&riff, FourCC("RMID")));
}

TEST(RiffWalk, DescendStopsAtTheParentAndTheFileEnd) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"header cut by the end of the file", Concat({Riff("WAVE", {}), Text("dat")})},
      {"LIST type cut by the end of the file", Concat({Riff("WAVE", {}), Text("LIST"), LE32(4)})},
  };
  for (const Case& c : cases) {
    Bytes bytes = c.bytes;
    RiffFile f;
    f.OpenMemory(&bytes);
    ChunkInfo riff, ck;
    ASSERT_TRUE(f.DescendRiff(&riff, FourCC("WAVE"))) << c.name;
    f.Seek(12);
    EXPECT_FALSE(f.Descend(&ck, nullptr)) << c.name;
  }
  // A chunk behind the RIFF chunk's recorded end is outside it.
  Bytes bytes = Concat({Riff("WAVE", {}), DataChunk(2)});
  RiffFile f;
  f.OpenMemory(&bytes);
  ChunkInfo riff, ck;
  ASSERT_TRUE(f.DescendRiff(&riff, FourCC("WAVE")));
  EXPECT_FALSE(f.Descend(&ck, &riff));
  EXPECT_TRUE(f.Descend(&ck, nullptr));
}

TEST(RiffRead, NeverPassesTheChunkOrTheFile) {
  // The second chunk claims 1000 bytes; the file holds 3 of them.
  Bytes bytes = Concat({Chunk("abcd", Text("12345")), Text("efgh"), LE32(1000), Text("xyz")});
  RiffFile f;
  f.OpenMemory(&bytes);
  ChunkInfo c;
  char buf[64] = {};
  ASSERT_TRUE(f.Descend(&c, nullptr));
  EXPECT_EQ(f.Read(c, buf, sizeof buf), 5);
  EXPECT_EQ(std::string(buf, 5), "12345");
  EXPECT_EQ(f.Read(c, buf, sizeof buf), 0);
  ASSERT_TRUE(f.Ascend(&c));
  ASSERT_TRUE(f.Descend(&c, nullptr));
  std::vector<uint8_t> rest;
  ASSERT_TRUE(f.ReadRest(c, &rest));
  EXPECT_EQ(rest, Text("xyz")) << "the buffer is no larger than the bytes that remain";
}

TEST(RiffWrite, CreateAndAscendFixSizesAndPad) {
  Bytes bytes;
  RiffFile f;
  f.OpenMemory(&bytes);
  ChunkInfo list;
  list.type = FourCC("INFO");
  ASSERT_TRUE(f.CreateChunk(&list, true));
  ChunkInfo entry;
  entry.id = vlm::StringToFourCC("ICRD");
  ASSERT_TRUE(f.CreateChunk(&entry, false));
  ASSERT_TRUE(f.Write("2003", 5));
  ASSERT_TRUE(f.Ascend(&entry));
  ASSERT_TRUE(f.Ascend(&list));
  EXPECT_EQ(bytes, List("INFO", {Chunk("ICRD", ZText("2003"))}));
  EXPECT_EQ(f.position(), bytes.size());
  EXPECT_EQ(entry.size, 5u);
}

TEST(RiffFourCC, PadsWithBlanksAndKeepsCase) {
  EXPECT_EQ(vlm::StringToFourCC("cue"), FourCC("cue "));
  EXPECT_EQ(vlm::StringToFourCC("Ab"), FourCC("Ab  "));
  EXPECT_EQ(vlm::FourCCToString(FourCC("IART")), "IART");
}

TEST(RiffFileAccess, OpensFilesForReadingOrWriting) {
  TempDir dir;
  std::string path = dir.File("a.wav");
  EXPECT_FALSE(RiffFile().Open(path, RiffFile::Access::Read));
  WriteFile(path, Sample());
  {
    RiffFile f;
    ASSERT_TRUE(f.Open(path, RiffFile::Access::ReadWrite));
    ChunkInfo riff, data;
    ASSERT_TRUE(f.DescendRiff(&riff, FourCC("WAVE")));
    ASSERT_TRUE(FindChunk(f, &data, &riff, FourCC("data")));
    ASSERT_TRUE(f.Write("\x22\x22", 2));
    EXPECT_TRUE(f.Close());
  }
  Bytes now = ReadFile(path);
  EXPECT_EQ(now[now.size() - 4], 0x22);
  EXPECT_EQ(now[now.size() - 2], 0x11);

  chmod(path.c_str(), 0444);
  if (geteuid() != 0) {
    EXPECT_FALSE(RiffFile().Open(path, RiffFile::Access::ReadWrite));
  }
  EXPECT_TRUE(RiffFile().Open(path, RiffFile::Access::Read));
  EXPECT_FALSE(RiffFile().Open(dir.path(), RiffFile::Access::Read)) << "a directory is no file";
}

namespace {

struct ChunkRead {
  uint32_t id;
  uint64_t offset;
  uint64_t size;
  Bytes data;  // its first bytes, read as a walk reads them
  bool operator==(const ChunkRead&) const = default;
};

// A walk over the form's chunks that reads the start of each, then the
// chunks again from the last to the first.
std::vector<ChunkRead> WalkAndTurnBack(RiffFile& f) {
  std::vector<ChunkRead> out;
  ChunkInfo riff, ck;
  if (!f.DescendRiff(&riff, FourCC("TEST"))) return out;
  while (f.Descend(&ck, &riff)) {
    ChunkRead r{ck.id, ck.dataOffset, ck.size, Bytes(std::min<uint64_t>(ck.size, 20000))};
    r.data.resize((size_t)std::max<int64_t>(f.Read(ck, r.data.data(), r.data.size()), 0));
    out.push_back(std::move(r));
    f.Ascend(&ck);
  }
  for (size_t i = out.size(); i-- > 0;) {
    ChunkInfo within{out[i].id, out[i].size, 0, out[i].offset, 0};
    f.Seek(out[i].offset);
    ChunkRead r{within.id, within.dataOffset, within.size, Bytes(std::min<uint64_t>(within.size, 12))};
    r.data.resize((size_t)std::max<int64_t>(f.Read(within, r.data.data(), r.data.size()), 0));
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

// Small reads of a file come through a read-ahead window that grows while a
// walk goes on and starts again where it jumps or turns back: whatever the
// order, they give the bytes that the same reads give in memory.
TEST(RiffFileAccess, FileReadsGiveTheBytesOfMemoryReads) {
  Bytes body = Text("TEST");
  for (uint32_t i = 0; i < 400; ++i) {
    // Mostly small chunks, some larger than the window, a few empty or odd.
    size_t size = i % 25 == 0 ? 70001 + i : i % 9 == 0 ? 0 : (i * 7919) % 1500;
    Bytes data(size);
    for (size_t k = 0; k < size; ++k) data[k] = (uint8_t)(i * 31 + k * 7);
    body = Concat({body, Chunk("c" + std::to_string(100 + i), data)});
  }
  Bytes bytes = Chunk("RIFF", body);
  TempDir dir;
  std::string path = dir.File("walk.riff");
  WriteFile(path, bytes);

  RiffFile inMemory;
  inMemory.OpenMemory(&bytes);
  std::vector<ChunkRead> expected = WalkAndTurnBack(inMemory);
  ASSERT_EQ(expected.size(), 800u);
  RiffFile file;
  ASSERT_TRUE(file.Open(path, RiffFile::Access::Read));
  EXPECT_TRUE(WalkAndTurnBack(file) == expected);
}
