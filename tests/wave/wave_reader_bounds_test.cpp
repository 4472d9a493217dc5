// Sizes and counts that claim more than the file holds.
#include <gtest/gtest.h>

#include "support/riff_builder.h"
#include "support/wave_format_bytes.h"
#include "wave/wave_test_support.h"

using namespace vlmtest;

namespace {
}  // namespace

using WaveReaderBounds = WaveFileTest;

TEST_F(WaveReaderBounds, CueCountBeyondTheChunkReadsTheRecordsItHolds) {
  Bytes cue = Chunk("cue ", Concat({LE32(1000000), CueRecord(1, 50), CueRecord(2, 60)}));
  Read(Wave({PcmFmt(1, 8000, 8), DataChunk(4), cue, Chunk("LIST", Concat({Text("INFO"), Chunk("IART", ZText("after"))}))}));
  EXPECT_EQ(state.Type, TYPE_WAV);
  EXPECT_EQ(Cues(state), (std::vector<CueSummary>{{50, "<null>"}, {60, "<null>"}}));
  EXPECT_EQ(U8(state.infoArtist), "after") << "the records stop at the chunk, not in the next one";
}

TEST_F(WaveReaderBounds, CueRecordsCutByTheEndOfTheFile) {
  // The chunk and RIFF claim 1000 records; the file ends inside the second.
  Bytes file = Concat({Text("RIFF"), LE32(0xFFFFFFF0), Text("WAVE"), PcmFmt(1, 8000, 8), DataChunk(2),
                       Text("cue "), LE32(4 + 24 * 1000), LE32(1000), CueRecord(1, 70), Bytes(10, 0)});
  Read(file);
  EXPECT_EQ(state.Type, TYPE_WAV);
  // The records stop with the file; the bytes a cut record lacks read as zero.
  EXPECT_EQ(Cues(state), (std::vector<CueSummary>{{0, "<null>"}, {70, "<null>"}}));
}

TEST_F(WaveReaderBounds, ExtraFormatBytesBeyondTheBlockAreSkipped) {
  // Microsoft ADPCM with 300 extra bytes: the first 162 are kept, the rest skipped.
  Bytes extra = SamplesPerBlockExtra(1012, 300);
  Read(Wave({FmtChunk(2, 1, 22050, 11155, 512, 4, &extra), DataChunk(1024),
             List("INFO", {Chunk("IART", ZText("behind"))})}));
  EXPECT_EQ(state.Type, TYPE_WAV);
  EXPECT_EQ(state.FormatTag, 2);
  EXPECT_EQ(state.Samples, 2024);
  EXPECT_EQ(U8(state.infoArtist), "behind");
}

TEST_F(WaveReaderBounds, ShortDispLablAndNoteChunksAreSkipped) {
  Read(Wave({PcmFmt(1, 8000, 8), Chunk("DISP", Bytes{1, 0}), DataChunk(4),
             Chunk("cue ", Concat({LE32(1), CueRecord(1, 5)})),
             List("adtl", {Chunk("labl", Bytes{1, 0, 0}), Chunk("note", Bytes{}),
                           Chunk("note", Concat({LE32(1), ZText("fine")}))})}));
  EXPECT_EQ(state.Type, TYPE_WAV);
  EXPECT_EQ(U8(state.infoTitle), "");
  ASSERT_EQ(state.cues.count(), 1);
  EXPECT_EQ(U8(state.cues.head()->label), "<null>");
  EXPECT_EQ(U8(state.cues.head()->note), "fine");
}

TEST_F(WaveReaderBounds, ADispOfAnotherDisplayTypeIsNoTitle) {
  // Display type 8 is a device-independent bitmap.
  Read(Wave({PcmFmt(1, 8000, 8), Chunk("DISP", Concat({LE32(8), Bytes{'B', 'M', 0x10, 0x20}})), DataChunk(4)}));
  EXPECT_EQ(state.Type, TYPE_WAV);
  EXPECT_EQ(U8(state.infoTitle), "");
}

TEST_F(WaveReaderBounds, ASixteenByteFmtDoesNotReadOnIntoTheNextChunk) {
  // IMA ADPCM stored without its extra size: the block length gives the samples per block.
  Read(Wave({FmtChunk(0x11, 1, 8000, 4055, 256, 4), DataChunk(512)}));
  EXPECT_EQ(state.Type, TYPE_WAV);
  EXPECT_EQ(state.Samples, 2 * 505);
}
