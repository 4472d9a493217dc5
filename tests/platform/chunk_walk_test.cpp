/*
 * Checks the chunk walker on hand-made RIFF and IFF byte sequences. Each table entry gives the
 * bytes, the rules, a path of parent chunks to enter and the expected result; `Walk` follows the
 * path, collects every chunk as a short string and notes where and why the walk ended. The same
 * table runs twice, with empty chunks given and with them skipped, so a new entry is tested both
 * ways. Two more tests cover a sparse file on disk and the search for a RIFF chunk by its form
 * type.
 */
#include "vlm/chunk_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/riff_builder.h"
#include "support/test_support.h"

using namespace vlmtest;
using vlm::ByteOrder;
using vlm::ChunkInfo;
using vlm::ChunkSyntax;
using vlm::ChunkWalk;
using vlm::ChunkWalkRules;
using vlm::EmptyChunks;
using vlm::FourCC;
using vlm::PastParent;

namespace {

// AIFF's shape: big-endian sizes, and FORM (or LIST) chunks hold a type.
constexpr ChunkSyntax kIffSyntax{ByteOrder::BigEndian, {FourCC("FORM"), FourCC("LIST")}};

Bytes BE32(uint32_t v) { return {(uint8_t)(v >> 24), (uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v}; }

// A chunk with a big-endian size, and its pad byte when the size is odd.
Bytes BeChunk(const std::string& id, const Bytes& data) {
  // The size field counts the data without the pad: three bytes are stored as size 3 but take 8 +
  // 3 + 1 = 12. An enclosing chunk is built from the padded result, so its own size does include
  // the pad.
  Bytes b = Concat({Text(id), BE32((uint32_t)data.size()), data});
  if (data.size() & 1) b.push_back(0);
  return b;
}

// "id@header offset:size", "id/type@offset:size" for a chunk with a type; a
// zero byte of an id shows as '.'.
std::string Describe(const ChunkInfo& c) {
  // Makes a zero id visible as "....", which `IsEmptyChunk` below relies on.
  auto text = [](uint32_t fourcc) {
    std::string s = vlm::FourCCToString(fourcc);
    for (char& ch : s)
      if (ch == 0) ch = '.';
    return s;
  };
  std::string s = text(c.id);
  // A type of 0 stands for a chunk without one and is left out: "fmt @12:16" against
  // "LIST/INFO@36:28".
  if (c.type) s += "/" + text(c.type);
  return s + "@" + std::to_string(c.headerOffset()) + ":" + std::to_string(c.size);
}

struct Walked {
  std::vector<std::string> chunks;
  // Where the walk stood at its end. This may lie past the end of the bytes when the last chunk
  // claims more than there is.
  uint64_t endsAt = 0;
  bool pastParent = false;
};

struct WalkCase {
  const char* name;
  Bytes bytes;
  // `Walk` overwrites the `empty` rule in its own copy, so entries set only the syntax and what
  // happens past a parent's end.
  ChunkWalkRules rules;
  // The chunks to walk into from the top level, the first of each id.
  std::vector<std::string> into;
  std::vector<std::string> chunks;
  uint64_t endsAt;
  bool pastParent = false;
};

// Enters the chunks named in `into` one inside the other, then walks the innermost one, or the top
// level when the path is empty. For {"RIFF", "LIST"} it searches from offset 0 for RIFF, then
// within RIFF for LIST, and lists the LIST's entries.
Walked Walk(const vlm::ByteSource& bytes, const WalkCase& c, EmptyChunks empty) {
  ChunkWalkRules rules = c.rules;
  rules.empty = empty;
  ChunkInfo parent;
  bool inParent = false;
  for (const std::string& id : c.into) {
    // The searches take the syntax alone. The case's rule for chunks past their parent then acts
    // only on the walk under test, not on the way to it.
    const ChunkWalkRules findRules{.syntax = rules.syntax};
    ChunkWalk find = inParent ? ChunkWalk(bytes, parent, findRules) : ChunkWalk(bytes, 0, findRules);
    ChunkInfo ck;
    // `Next` has to run before the id is looked at, as it fills `ck`. When the id is not found,
    // `ck` keeps the last chunk seen and the check below reports the case.
    while (find.Next(&ck) && ck.id != vlm::StringToFourCC(id)) {
    }
    EXPECT_EQ(ck.id, vlm::StringToFourCC(id)) << c.name;
    parent = ck;
    inParent = true;
  }
  ChunkWalk walk = inParent ? ChunkWalk(bytes, parent, rules) : ChunkWalk(bytes, 0, rules);
  Walked out;
  ChunkInfo ck;
  while (walk.Next(&ck)) out.chunks.push_back(Describe(ck));
  // The position is read after this extra call, so the call must not move it either.
  EXPECT_FALSE(walk.Next(&ck)) << c.name << ": an ended walk stays ended";
  out.endsAt = walk.position();
  out.pastParent = walk.endedPastParent();
  return out;
}

// RIFF TEST holding "abcd" (2 bytes), then "long" claiming 10 bytes where the
// RIFF chunk holds 2 of them; the file goes on behind the RIFF chunk.
Bytes LongerThanItsParent() {
  // The RIFF data ends at 8 + 24 = 32. The header of "long" is at 22 and its data at 30, which
  // leaves 2 bytes inside the parent. By its claimed size it ends at 40, still within the 44 bytes
  // of the sequence, so only the parent's end is overrun.
  return Concat({Text("RIFF"), LE32(4 + 10 + 8 + 2), Text("TEST"), Chunk("abcd", Text("12")), Text("long"), LE32(10),
                 Text("12345678901234")});
}

// RIFF WAVE: "fmt " at 12, LIST INFO at 36 holding IART at 48 (3 bytes and a
// pad) and ICMT at 60, data at 72 (3 bytes and a pad), 84 bytes in all.
Bytes NestedWave() {
  return Riff("WAVE", {Chunk("fmt ", Bytes(16)), List("INFO", {Chunk("IART", ZText("Me")), Chunk("ICMT", ZText("odd"))}),
                       DataChunk(3)});
}

Bytes NestedAiff() {
  // COMM starts at 12 and ends at 38, SSND takes 3 bytes and a pad up to 50, and the empty ANNO
  // ends at 58, so the FORM chunk's size is 50.
  return BeChunk("FORM", Concat({Text("AIFF"), BeChunk("COMM", Bytes(18)), BeChunk("SSND", Bytes(3)), BeChunk("ANNO", {})}));
}

// The default rules: little-endian RIFF, and a chunk reaching past its parent ends the walk before
// it is given.
const ChunkWalkRules kEndsWalk{};
const ChunkWalkRules kGiven{.pastParent = PastParent::Given};
// Clipping changes only the size reported. In the table the walk still ends at 40, where the
// claimed size leads, just as with `kGiven`.
const ChunkWalkRules kClipped{.pastParent = PastParent::Clipped};
const ChunkWalkRules kIff{.syntax = kIffSyntax};

// Built once, on the first call, and shared by both table tests. In the first entry the 5 data
// bytes of "odd!" and a pad put "next" at 8 + 5 + 1 = 14, and its 2 bytes end the walk at 24. With
// 20 zero bytes there are headers at 0 and 8, but only 4 bytes remain at 16, too few for a third.
const std::vector<WalkCase>& Cases() {
  static const std::vector<WalkCase> cases = {
      {"an odd size is followed by a pad byte", Concat({Chunk("odd!", Text("abcde")), Chunk("next", Text("xy"))}),
       kEndsWalk, {}, {"odd!@0:5", "next@14:2"}, 24},
      {"an odd chunk at the end may lack its pad byte", Concat({Chunk("next", Text("xy")), Text("odd!"), LE32(3), Text("abc")}),
       kEndsWalk, {}, {"next@0:2", "odd!@10:3"}, 22},
      {"a size past the end of the bytes is given and ends the walk",
       Concat({Text("huge"), LE32(1000), Text("abc"), Chunk("hide", {})}), kEndsWalk, {}, {"huge@0:1000"}, 1008},
      {"a header cut by the end ends the walk", Concat({Chunk("abcd", Text("12")), Text("efg")}), kEndsWalk, {},
       {"abcd@0:2"}, 10},
      {"a type cut by the end ends the walk", Concat({Chunk("abcd", Text("12")), Text("LIST"), LE32(4)}), kEndsWalk, {},
       {"abcd@0:2"}, 10},
      {"a LIST holding only its type", Concat({Chunk("abcd", Text("12")), List("INFO", {})}), kEndsWalk, {},
       {"abcd@0:2", "LIST/INFO@10:4"}, 22},
      {"zero-size chunks are chunks", Concat({Chunk("zero", {}), Chunk("none", {}), Chunk("abcd", Text("1"))}), kEndsWalk,
       {}, {"zero@0:0", "none@8:0", "abcd@16:1"}, 26},
      {"empty chunks around a chunk", Concat({Bytes(24, 0), Chunk("abcd", Text("12")), Bytes(8, 0)}), kEndsWalk, {},
       {"....@0:0", "....@8:0", "....@16:0", "abcd@24:2", "....@34:0"}, 42},
      {"empty headers end a few bytes before the end", Bytes(20, 0), kEndsWalk, {}, {"....@0:0", "....@8:0"}, 16},
      {"a zero id with a size is no empty chunk", Concat({Bytes(8, 0), Bytes(4, 0), LE32(2), Text("ab")}), kEndsWalk, {},
       {"....@0:0", "....@8:2"}, 18},
      {"the RIFF chunk at the top", NestedWave(), kEndsWalk, {}, {"RIFF/WAVE@0:76"}, 84},
      {"the chunks of the RIFF chunk", NestedWave(), kEndsWalk, {"RIFF"}, {"fmt @12:16", "LIST/INFO@36:28", "data@72:3"}, 84},
      {"the entries of a LIST in the RIFF chunk", NestedWave(), kEndsWalk, {"RIFF", "LIST"}, {"IART@48:3", "ICMT@60:4"}, 72},
      {"the parent's end bounds its headers though the bytes go on",
       Concat({Riff("TEST", {Chunk("abcd", Text("12"))}), Chunk("more", {})}), kEndsWalk, {"RIFF"}, {"abcd@12:2"}, 22},
      {"a header across the parent's end is outside it",
       Concat({Text("RIFF"), LE32(4 + 10 + 4), Text("TEST"), Chunk("abcd", Text("12")), Chunk("efgh", {})}), kEndsWalk,
       {"RIFF"}, {"abcd@12:2"}, 22},
      {"a pad byte behind the parent's end is no overrun",
       Concat({Text("RIFF"), LE32(4 + 8 + 3), Text("TEST"), Text("odd!"), LE32(3), Text("abc"), Bytes(1, 0)}), kEndsWalk,
       {"RIFF"}, {"odd!@12:3"}, 24},
      {"a chunk past its parent ends the walk before it", LongerThanItsParent(), kEndsWalk, {"RIFF"}, {"abcd@12:2"}, 22,
       true},
      {"a chunk past its parent, given", LongerThanItsParent(), kGiven, {"RIFF"}, {"abcd@12:2", "long@22:10"}, 40},
      {"a chunk past its parent, clipped", LongerThanItsParent(), kClipped, {"RIFF"}, {"abcd@12:2", "long@22:2"}, 40},
      {"big-endian: the FORM chunk at the top", NestedAiff(), kIff, {}, {"FORM/AIFF@0:50"}, 58},
      {"big-endian: the chunks of the FORM chunk", NestedAiff(), kIff, {"FORM"},
       {"COMM@12:18", "SSND@38:3", "ANNO@50:0"}, 58},
      {"big-endian: a size past the end", Concat({BeChunk("COMM", Bytes(2)), Text("SSND"), BE32(0x100), Text("abc")}), kIff,
       {}, {"COMM@0:2", "SSND@10:256"}, 274},
      {"big-endian: a RIFF chunk holds no type", BeChunk("RIFF", Text("WAVE")), kIff, {}, {"RIFF@0:4"}, 12},
      {"big-endian: a chunk past the FORM chunk ends the walk",
       Concat({Text("FORM"), BE32(4 + 8), Text("AIFF"), BeChunk("COMM", Bytes(2))}), kIff, {"FORM"}, {}, 12, true},
  };
  return cases;
}

// Both the id and the size must be zero. "....@8:2" has a zero id but holds data, so it has to
// survive the filter; the colon in ":0" keeps a size such as 10 from matching.
bool IsEmptyChunk(const std::string& described) { return described.rfind("....@", 0) == 0 && described.ends_with(":0"); }

}  // namespace

TEST(ChunkWalk, GivesTheChunksOfATableOfHandMadeSequences) {
  for (const WalkCase& c : Cases()) {
    vlm::MemoryBytes bytes(c.bytes);
    Walked w = Walk(bytes, c, EmptyChunks::Given);
    EXPECT_EQ(w.chunks, c.chunks) << c.name;
    EXPECT_EQ(w.endsAt, c.endsAt) << c.name;
    EXPECT_EQ(w.pastParent, c.pastParent) << c.name;
  }
}

// Passing over runs of empty chunks is only a shortcut: the walk gives what
// it gives one header at a time, less the empty chunks.
TEST(ChunkWalk, SkippingEmptyChunksLeavesTheRestAsItWas) {
  for (const WalkCase& c : Cases()) {
    vlm::MemoryBytes bytes(c.bytes);
    Walked one = Walk(bytes, c, EmptyChunks::Given);
    Walked skipped = Walk(bytes, c, EmptyChunks::Skipped);
    // Filtering the one-by-one walk gives the expected list. The entry with three empty chunks in
    // front leaves just "abcd@24:2", so skipping must not shift the offset of what follows.
    std::erase_if(one.chunks, IsEmptyChunk);
    EXPECT_EQ(skipped.chunks, one.chunks) << c.name;
    EXPECT_EQ(skipped.pastParent, one.pastParent) << c.name;
  }
}

// A file whose first megabyte is a hole (empty chunks to a walk), a chunk
// behind it, and a hole to the end.
TEST(ChunkWalk, PassesOverHolesOfASparseFile) {
  TempDir dir;
  std::string path = dir.File("sparse.riff");
  constexpr uint64_t kHole = 1u << 20;
  {
    int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    Bytes chunk = Chunk("abcd", Text("12"));
    ASSERT_EQ(::pwrite(fd, chunk.data(), chunk.size(), (off_t)kHole), (ssize_t)chunk.size());
    // Lengthens the file to 2 MiB without writing, which leaves a second hole that reads as zeros.
    ASSERT_EQ(::ftruncate(fd, (off_t)(2 * kHole)), 0);
    ::close(fd);
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  vlm::FileBytes file(fd);
  // No rules are passed, and the list below holds no empty chunks: passing over them is the
  // default.
  ChunkWalk walk(file, 0);
  ChunkInfo ck;
  std::vector<std::string> got;
  while (walk.Next(&ck)) got.push_back(Describe(ck));
  ::close(fd);
  EXPECT_EQ(got, std::vector<std::string>{"abcd@" + std::to_string(kHole) + ":2"});
  // The chunk ends at 1048576 + 10. Of the 1048566 bytes left, 131070 whole headers of 8 take
  // 1048560, and the last 6 are too few for another.
  EXPECT_EQ(walk.position(), 2 * kHole - 6) << "behind the chunk's 10 bytes, whole headers up to 6 bytes before the end";
}

TEST(ChunkWalk, FindsTheFirstRiffChunkOfAForm) {
  // JUNK takes 8 + 3 + 1 = 12 bytes, the zeros 16, and the RIFF chunk of the other form 12, so the
  // wanted one begins at 40. The search has to get past all three, including a RIFF chunk whose
  // type differs.
  Bytes bytes = Concat({Chunk("JUNK", Bytes(3)), Bytes(16, 0), Riff("AVI ", {}), NestedWave()});
  vlm::MemoryBytes memory(bytes);
  ChunkInfo riff;
  ASSERT_TRUE(vlm::FindRiffForm(memory, FourCC("WAVE"), &riff));
  EXPECT_EQ(riff.headerOffset(), 12u + 16u + 12u);
  EXPECT_EQ(riff.type, FourCC("WAVE"));
  ChunkInfo again;
  // The last argument is where the search begins, here right behind the match, so the same chunk
  // is not found again.
  EXPECT_FALSE(vlm::FindRiffForm(memory, FourCC("WAVE"), &again, riff.end())) << "none behind it";
  EXPECT_FALSE(vlm::FindRiffForm(memory, FourCC("RMID"), &riff));
}
