// The writer on files that already hold tags, cues and chunks of other kinds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "support/as_nobody.h"
#include "support/riff_builder.h"
#include "support/write_through_target.h"
#include "vlm/endian.h"
#include "wave/wave_test_support.h"

using namespace vlmtest;

namespace {

// The chunk with its id replaced, its size and data as they were.
Bytes AsJunk(Bytes chunk) {
  // The chunk comes in by value, so the caller's copy keeps its id and can still be used as input
  // elsewhere. It must hold at least the four id bytes.
  std::copy_n("JUNK", 4, chunk.begin());
  return chunk;
}

// The state belongs to the fixture, so what one call wrote is still in it for the next call in the
// same test.
class WaveWriterMends : public WaveFileTest {
 protected:
  // Replaces the whole file first and does not read it back into the state. Tags and cues that
  // exist only in the given bytes are therefore unknown to the state unless the test calls Read
  // before.
  vlm::WriteOutcome WriteInto(const Bytes& bytes) {
    WriteFile(path, bytes);
    return vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path));
  }
};

}  // namespace

// IENG stands for an entry with no field in the state. It has to survive the move, and it lands
// behind ICMT, which the writer makes from the state.
TEST_F(WaveWriterMends, OwnedChunksBeforeTheDataBecomeJunkAndUnknownEntriesMove) {
  Bytes info = List("INFO", {Chunk("IART", ZText("Old")), Chunk("IENG", ZText("Engineer")), Chunk("ICMT", ZText("c"))});
  Bytes disp = Chunk("DISP", Concat({LE32(1), ZText("Old title")}));
  Bytes cue = CueChunk({40});
  Bytes adtl = List("adtl", {Chunk("labl", Concat({LE32(1), ZText("L")})), Chunk("file", Text("media"))});
  // The state is loaded from the same bytes that are written below. Without this step the cue, its
  // label and the comment would be missing from the state and so from the new chunks.
  Read(Wave({Fmt(), info, disp, cue, adtl, Audio()}));
  ASSERT_EQ(state.cues.count(), 1);
  state.infoArtist.AssignEmpty();  // the host empties the artist and the title
  state.infoTitle.AssignEmpty();
  ASSERT_TRUE(WriteInto(Wave({Fmt(), info, disp, cue, adtl, Audio()})).ok());

  // Laid out anew once: the old chunks are JUNK, the new ones follow the
  // data, and a JUNK chunk behind them leaves room for the next write. The
  // title is in DISP, so DISP stays, empty.
  Bytes tags = Concat({List("INFO", {Chunk("ICMT", ZText("c")), Chunk("IENG", ZText("Engineer"))}),
                       Chunk("DISP", Concat({LE32(1), ZText("")})), cue,
                       List("adtl", {Chunk("ltxt", Concat({LE32(1), LE32(0), Text("rgn "), Bytes(12), Bytes{0}})),
                                     Chunk("labl", Concat({LE32(1), ZText("L")})), Chunk("file", Text("media"))})});
  Bytes written = ReadFile(path);
  // The RIFF size in this expected front covers only the Wave part, as the tags are appended after
  // it was built. That is why the comparison below starts at byte 8, behind the id and the size.
  Bytes front = Concat({Wave({Fmt(), AsJunk(info), AsJunk(disp), AsJunk(cue), AsJunk(adtl), Audio()}), tags});
  // More than 8 bytes must follow, since a JUNK header alone takes 8. The check also keeps the
  // comparison below inside the written bytes.
  ASSERT_GT(written.size(), front.size() + 8);
  EXPECT_TRUE(std::equal(front.begin() + 8, front.end(), written.begin() + 8));
  EXPECT_EQ(VisibleChunks(written), VisibleChunks(Wave({Fmt(), Audio(), tags})));
  // The RIFF size leaves out its own 8-byte header, so size + 8 must be the file length, the JUNK
  // at the end included.
  EXPECT_EQ(vlm::LoadLE32(written.data() + 4) + 8, written.size());

  vlm::AudioState back;
  ReadWave(path, back);
  EXPECT_EQ(U8(back.infoArtist), "") << "an emptied tag stays empty";
  EXPECT_EQ(U8(back.infoTitle), "");
  EXPECT_EQ(U8(back.infoComments), "c");
  EXPECT_EQ(back.cues.count(), 1) << "cues are not read twice";
}

// The state is never read from this file, so it holds one artist and no cues. The old artist and
// the cue chunk therefore vanish, while bext and smpl follow the new INFO list in their old order.
TEST_F(WaveWriterMends, OtherChunksBehindTheDataAreCarriedOver) {
  Bytes bext = Chunk("bext", Bytes(33, 0x42));  // odd: its pad byte comes along
  Bytes smpl = Chunk("smpl", Bytes(36, 0x07));
  Bytes oldInfo = List("INFO", {Chunk("IART", ZText("A rather long artist name that takes room"))});
  Put(state.infoArtist, "B");
  ASSERT_TRUE(WriteInto(Wave({Fmt(), Audio(), bext, oldInfo, smpl, CueChunk({9})})).ok());
  EXPECT_EQ(VisibleChunks(ReadFile(path)),
            VisibleChunks(Wave({Fmt(), Audio(), List("INFO", {Chunk("IART", ZText("B"))}), bext, smpl})));
}

TEST_F(WaveWriterMends, RepeatedWritesReuseTheFreedSlots) {
  // Each write flips one header; the slots it frees take the next writes, so
  // the file stops growing: at once for tags of one length, within four
  // times the longest tags for lengths that vary.
  const Bytes bare = Wave({Fmt(), Audio()});
  // The length is a function of the round, so both cases share one loop.
  struct Case {
    const char* what;
    size_t (*length)(int);
  };
  // The varying case gives 100, 137, 174 and 121 for rounds 0 to 3 and stays below 190, so a new
  // list sometimes fits a freed slot and sometimes does not.
  const Case cases[] = {
      {"one length", [](int) -> size_t { return 150; }},
      {"lengths that vary", [](int i) -> size_t { return 100 + (size_t)(i * 37) % 90; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path, bare);
    std::vector<size_t> sizes;
    size_t longest = 0;
    for (int i = 0; i < 40; ++i) {
      // The letter changes with the round, so two writes in a row differ even when their lengths
      // are equal. With the same text the writer would have nothing to do and no slot would be
      // freed.
      Put(state.infoComments, std::string(c.length(i), (char)('a' + i % 26)));
      longest = std::max(longest, c.length(i));
      ASSERT_TRUE(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path)).ok()) << i;
      Bytes now = ReadFile(path);
      sizes.push_back(now.size());
      // Checked after each write: freed slots and leftover room must lie inside the RIFF chunk,
      // not behind it.
      ASSERT_EQ(vlm::LoadLE32(now.data() + 4) + 8, now.size()) << i;
      vlm::AudioState back;
      ReadWave(path, back);
      ASSERT_EQ(U8(back.infoComments), U8(state.infoComments)) << i;
    }
    // A LIST INFO of one entry holds 22 bytes besides the text; each slot a JUNK header.
    EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), bare.size() + 4 * (longest + 22 + 8));
    // True only for the fixed length (150 and 150, against 100 and 137). There the size after the
    // third write must equal the size after the fortieth.
    if (c.length(0) == c.length(1)) {
      EXPECT_EQ(sizes[2], sizes.back());
    }
    ASSERT_TRUE(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path)).ok());
    EXPECT_EQ(ReadFile(path).size(), sizes.back()) << "writing the same tags again changes nothing";
  }
}

TEST_F(WaveWriterMends, BytesBehindTheRiffChunkStayBehindIt) {
  // An ID3v1 tag is 128 bytes: the 3 letters and 125 more.
  Bytes id3v1 = Concat({Text("TAG"), Bytes(125, 0x20)});
  struct Case {
    const char* what;
    Bytes behind;
  };
  const Case cases[] = {
      {"an appended ID3v1 tag", id3v1},
      {"zero padding", Bytes(300, 0)},
      {"a chunk beyond a RIFF size too small", Chunk("id3 ", Bytes(10, 0x49))},
      {"a second RIFF chunk", Riff("WAVE", {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second, longer title goes into the file the first one left, so the foreign bytes must
    // also survive a write over existing tags.
    for (const char* title : {"First", "A much longer second title than the first one"}) {
      Put(state.infoTitle, title);
      Bytes before = ReadFile(path);
      // Only the title "First" starts from a fresh file. Doing this for both titles would lose the
      // second write's purpose.
      if (title[0] == 'F') WriteFile(path, Concat({Wave({Fmt(), Audio()}), c.behind}));
      ASSERT_TRUE(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path)).ok());
      Bytes now = ReadFile(path);
      uint64_t riffEnd = vlm::LoadLE32(now.data() + 4) + 8;
      // The foreign bytes must be exactly what lies between the RIFF end and the file end: none
      // swallowed by the RIFF chunk, none lost, none added.
      ASSERT_EQ(riffEnd + c.behind.size(), now.size());
      EXPECT_TRUE(std::equal(c.behind.begin(), c.behind.end(), now.begin() + (long)riffEnd));
      vlm::AudioState back;
      ReadWave(path, back);
      EXPECT_EQ(U8(back.infoTitle), title);
      EXPECT_EQ(back.Samples, 6);
    }
  }
}

TEST_F(WaveWriterMends, AnOddDataChunkGetsItsPadByte) {
  Bytes file = Wave({Fmt(), DataChunk(5)});
  file.pop_back();  // the pad byte some writers leave out at the end
  // The RIFF size is lowered with the removed byte, so the file is consistent apart from the
  // missing pad. Otherwise the RIFF chunk would reach one byte past the end, which is a different
  // case.
  vlm::StoreLE32(file.data() + 4, (uint32_t)file.size() - 8);
  ASSERT_TRUE(WriteInto(file).ok());
  // The pad byte is back, so the LIST chunk starts at an even offset as RIFF demands.
  EXPECT_EQ(ReadFile(path), Wave({Fmt(), DataChunk(5), List("INFO", {})}));
}

// The first four bytes of a DISP chunk tell its kind: 1 for the text title, 8 for the picture
// here. Only the text kind is the writer's, so the picture before the data does not become JUNK
// and the one behind it is carried over after the new title.
TEST_F(WaveWriterMends, APictureInDispIsNotTheWritersToReplace) {
  Bytes picture = Chunk("DISP", Concat({LE32(8), Bytes(20, 0x33)}));
  Put(state.infoTitle, "T");
  ASSERT_TRUE(WriteInto(Wave({Fmt(), picture, Audio(), picture})).ok());
  Bytes title = Chunk("DISP", Concat({LE32(1), ZText("T")}));
  EXPECT_EQ(VisibleChunks(ReadFile(path)),
            VisibleChunks(Wave({Fmt(), picture, Audio(), List("INFO", {Chunk("INAM", ZText("T"))}), title, picture})));
}

TEST_F(WaveWriterMends, FilesTheWriterLeavesUntouched) {
  Bytes dataPastTheEnd = Wave({Fmt(), Audio()});
  // The data chunk ends the file with 6 bytes of audio, and its 4-byte size field sits right
  // before them, hence 10 from the end.
  vlm::StoreLE32(dataPastTheEnd.data() + dataPastTheEnd.size() - 10, 4000);
  Bytes emptyDataThenAudio = Wave({Fmt(), Chunk("data", {}), Bytes(64, 0x00)});
  Bytes noisyAudioBehindData = Wave({Fmt(), Chunk("data", Bytes(2, 1)), Text("\x80\x91\x03\x7F\xFE\x10\x22\x01xyz")});
  Bytes riffTooSmallForTheData = Wave({Fmt(), Audio()});
  // A size of 30 ends the RIFF chunk at byte 38, before the audio is over.
  vlm::StoreLE32(riffTooSmallForTheData.data() + 4, 30);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"not RIFF WAVE", Text("not a wave file, just text")},
      {"no data chunk", Wave({Fmt(), List("INFO", {})})},
      {"no format chunk", Wave({List("INFO", {}), Audio()})},
      {"a data chunk reaching past the end of the file", dataPastTheEnd},
      {"a data chunk of 0 bytes with audio behind it", emptyDataThenAudio},
      {"bytes behind the data chunk that are no chunks", noisyAudioBehindData},
      {"a RIFF chunk that ends before the data does", riffTooSmallForTheData},
  };
  // There must be something to write, or a file left as it was would prove nothing about the
  // refusal.
  Put(state.infoArtist, "Someone");
  for (const Case& c : cases) {
    EXPECT_EQ(WriteInto(c.bytes).status, vlm::WriteStatus::Refused) << c.what;
    EXPECT_EQ(ReadFile(path), c.bytes) << c.what;
  }
  EXPECT_EQ(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(dir.File("missing.wav"))).status, vlm::WriteStatus::CannotOpen);
  // The missing file was not created, and no helper file is left in the directory.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"t.wav"});
}

// Run as an ordinary user: root writes any file.
TEST_F(WaveWriterMends, AReadOnlyFileIsNotOpenedForWriting) {
  Bytes file = Wave({Fmt(), Audio()});
  WriteFile(path, file);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // The directory is open to everyone, so the file's own mode is the only thing that can deny the
  // write.
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  // The status travels as an int, the form in which RunAsNobody hands back the result.
  EXPECT_EQ(vlmtest::RunAsNobody([&] { return (int)vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path)).status; }),
            (int)vlm::WriteStatus::NoPermission);
  EXPECT_EQ(ReadFile(path), file);
}

TEST_F(WaveWriterMends, WhatTheWriterReports) {
  // A codec no converter knows is still written: the reader parses its RIFF
  // and format chunks, and only the description stays empty.
  Bytes unknownCodec = Wave({FmtChunk(0x1234, 1, 8000, 1000, 2, 0), Audio()});
  WriteFile(path, unknownCodec);
  Put(state.infoArtist, "Someone");
  EXPECT_EQ(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path)).status, vlm::WriteStatus::Written);
  EXPECT_EQ(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path)).status, vlm::WriteStatus::Unchanged)
      << "the same tags again change no byte";
  vlm::WriteOutcome refused = vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(dir.File("missing.wav")));
  EXPECT_EQ(refused.status, vlm::WriteStatus::CannotOpen);
  WriteFile(path, Wave({Fmt(), List("INFO", {})}));
  refused = vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path));
  EXPECT_EQ(refused.status, vlm::WriteStatus::Refused);
  // The exact wording is checked, so a change to the writer's message has to be made here too.
  EXPECT_EQ(refused.detail, "no data chunk");
}
