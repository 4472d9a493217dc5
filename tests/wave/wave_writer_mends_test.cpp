// The writer on files that already hold tags, cues and chunks of other kinds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/riff_builder.h"
#include "vlm/endian.h"
#include "wave/wave_test_support.h"

using namespace vlmtest;

namespace {

// The chunk with its id replaced, its size and data as they were.
Bytes AsJunk(Bytes chunk) {
  std::copy_n("JUNK", 4, chunk.begin());
  return chunk;
}

class WaveWriterMends : public WaveFileTest {
 protected:
  int WriteInto(const Bytes& bytes) {
    WriteFile(path, bytes);
    return vlm::WriteWaveFileChecked(state, NameOf(path));
  }
};

}  // namespace

TEST_F(WaveWriterMends, OwnedChunksBeforeTheDataBecomeJunkAndUnknownEntriesMove) {
  Bytes info = List("INFO", {Chunk("IART", ZText("Old")), Chunk("IENG", ZText("Engineer")), Chunk("ICMT", ZText("c"))});
  Bytes disp = Chunk("DISP", Concat({LE32(1), ZText("Old title")}));
  Bytes cue = CueChunk({40});
  Bytes adtl = List("adtl", {Chunk("labl", Concat({LE32(1), ZText("L")})), Chunk("file", Text("media"))});
  Read(Wave({Fmt(), info, disp, cue, adtl, Audio()}));
  ASSERT_EQ(state.cues.count(), 1);
  state.infoArtist.AssignEmpty();  // the host empties the artist and the title
  state.infoTitle.AssignEmpty();
  ASSERT_EQ(WriteInto(Wave({Fmt(), info, disp, cue, adtl, Audio()})), 1);

  Bytes expected = Wave({Fmt(), AsJunk(info), AsJunk(disp), AsJunk(cue), AsJunk(adtl), Audio(),
                         List("INFO", {Chunk("ICMT", ZText("c")), Chunk("IENG", ZText("Engineer"))}), cue,
                         List("adtl", {Chunk("ltxt", Concat({LE32(1), LE32(0), Text("rgn "), Bytes(12)})),
                                       Chunk("labl", Concat({LE32(1), ZText("L")})), Chunk("file", Text("media"))})});
  EXPECT_EQ(ReadFile(path), expected);

  vlm::AudioState back;
  ReadWave(path, back);
  EXPECT_EQ(U8(back.infoArtist), "") << "an emptied tag stays empty";
  EXPECT_EQ(U8(back.infoTitle), "");
  EXPECT_EQ(U8(back.infoComments), "c");
  EXPECT_EQ(back.cues.count(), 1) << "cues are not read twice";
}

TEST_F(WaveWriterMends, OtherChunksBehindTheDataAreCarriedOver) {
  Bytes bext = Chunk("bext", Bytes(33, 0x42));  // odd: its pad byte comes along
  Bytes smpl = Chunk("smpl", Bytes(36, 0x07));
  Bytes oldInfo = List("INFO", {Chunk("IART", ZText("A rather long artist name that takes room"))});
  Put(state.infoArtist, "B");
  ASSERT_EQ(WriteInto(Wave({Fmt(), Audio(), bext, oldInfo, smpl, CueChunk({9})})), 1);
  EXPECT_EQ(ReadFile(path), Wave({Fmt(), Audio(), List("INFO", {Chunk("IART", ZText("B"))}), bext, smpl}));
}

TEST_F(WaveWriterMends, TheFileEndsWhereTheRiffChunkEnds) {
  Bytes big = List("INFO", {Chunk("ICMT", Bytes(500, 'x'))});
  ASSERT_EQ(WriteInto(Wave({Fmt(), Audio(), big})), 1);
  Bytes once = ReadFile(path);
  EXPECT_EQ(once, Wave({Fmt(), Audio(), List("INFO", {})}));
  EXPECT_EQ(vlm::LoadLE32(once.data() + 4) + 8, once.size());
  ASSERT_EQ(vlm::WriteWaveFileChecked(state, NameOf(path)), 1);
  EXPECT_EQ(ReadFile(path), once) << "writing again changes nothing";
}

TEST_F(WaveWriterMends, ChunksBeyondARiffSizeTooSmallAreTakenIn) {
  Bytes id3 = Chunk("id3 ", Bytes(10, 0x49));
  Bytes file = Concat({Wave({Fmt(), Audio()}), id3});
  ASSERT_EQ(WriteInto(file), 1);
  EXPECT_EQ(ReadFile(path), Wave({Fmt(), Audio(), List("INFO", {}), id3}));
}

TEST_F(WaveWriterMends, AnOddDataChunkGetsItsPadByte) {
  Bytes file = Wave({Fmt(), DataChunk(5)});
  file.pop_back();  // the pad byte some writers leave out at the end
  vlm::StoreLE32(file.data() + 4, (uint32_t)file.size() - 8);
  ASSERT_EQ(WriteInto(file), 1);
  EXPECT_EQ(ReadFile(path), Wave({Fmt(), DataChunk(5), List("INFO", {})}));
}

TEST_F(WaveWriterMends, APictureInDispIsNotTheWritersToReplace) {
  Bytes picture = Chunk("DISP", Concat({LE32(8), Bytes(20, 0x33)}));
  Put(state.infoTitle, "T");
  ASSERT_EQ(WriteInto(Wave({Fmt(), picture, Audio(), picture})), 1);
  Bytes title = Chunk("DISP", Concat({LE32(1), ZText("T")}));
  EXPECT_EQ(ReadFile(path), Wave({Fmt(), picture, Audio(), List("INFO", {}), title, picture}));
}

TEST_F(WaveWriterMends, FilesTheWriterLeavesUntouched) {
  Bytes dataPastTheEnd = Wave({Fmt(), Audio()});
  vlm::StoreLE32(dataPastTheEnd.data() + dataPastTheEnd.size() - 10, 4000);
  Bytes emptyDataThenAudio = Wave({Fmt(), Chunk("data", {}), Bytes(64, 0x00)});
  Bytes noisyAudioBehindData = Wave({Fmt(), Chunk("data", Bytes(2, 1)), Text("\x80\x91\x03\x7F\xFE\x10\x22\x01xyz")});
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"not RIFF WAVE", Text("not a wave file, just text")},
      {"no data chunk", Wave({Fmt(), List("INFO", {})})},
      {"a data chunk reaching past the end of the file", dataPastTheEnd},
      {"a data chunk of 0 bytes with audio behind it", emptyDataThenAudio},
      {"bytes behind the data chunk that are no chunks", noisyAudioBehindData},
      {"a second RIFF behind the data", Concat({Wave({Fmt(), Audio()}), Riff("WAVE", {})})},
  };
  Put(state.infoArtist, "Someone");
  for (const Case& c : cases) {
    EXPECT_EQ(WriteInto(c.bytes), 0) << c.what;
    EXPECT_EQ(ReadFile(path), c.bytes) << c.what;
  }
  EXPECT_EQ(vlm::WriteWaveFileChecked(state, NameOf(dir.File("missing.wav"))), 0);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"t.wav"});
}

TEST_F(WaveWriterMends, AReadOnlyFileIsNotOpenedForWriting) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes anyway";
  Bytes file = Wave({Fmt(), Audio()});
  WriteFile(path, file);
  chmod(path.c_str(), 0444);
  EXPECT_EQ(vlm::WriteWaveFileChecked(state, NameOf(path)), 0);
  EXPECT_EQ(ReadFile(path), file);
}
