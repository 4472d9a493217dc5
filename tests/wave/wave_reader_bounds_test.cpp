// Sizes and counts that claim more than the file holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include "state/cue_list.h"
#include "support/riff_builder.h"
#include "support/test_support.h"
#include "vlm/errorinfo.h"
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

// A cue chunk that holds (here: claims, in a sparse file) more records than
// a read takes: the first kMostCuesRead are read, the read says how many it
// left out (an error record beside S_OK), and a write leaves the file as it
// was, since writing the list would lose the rest. At the limit exactly,
// nothing is said and a write goes ahead.
TEST(WaveCueLimit, CuesBeyondTheLimitAreLeftOutSaidAndNotWrittenOver) {
  TempDir dir;
  const struct {
    uint64_t records;
    bool over;
  } cases[] = {{vlm::kMostCuesRead, false}, {vlm::kMostCuesRead + 5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    std::string path = dir.File("many.wav");
    const uint32_t cueSize = (uint32_t)(4 + 24 * c.records);
    Bytes head = Concat({PcmFmt(1, 8000, 8), DataChunk(4), Text("cue "), LE32(cueSize), LE32((uint32_t)c.records),
                         CueRecord(1, 70)});
    const uint64_t total = 12 + head.size() - 24 + 24 * c.records;
    WriteFile(path, Concat({Text("RIFF"), LE32((uint32_t)(total - 8)), Text("WAVE"), head}));
    ASSERT_EQ(::truncate(path.c_str(), (off_t)total), 0);

    auto obj = NewObject();
    SetErrorInfo(0, nullptr);
    ASSERT_EQ(obj->GetAudioInformation(B(path).get()), S_OK);
    LONG count = 0;
    obj->get_cueCount(&count);
    EXPECT_EQ(count, (LONG)vlm::kMostCuesRead);
    vlm::ComPtr<IErrorInfo> record;
    const bool said = GetErrorInfo(0, record.out()) == S_OK && record;
    EXPECT_EQ(said, c.over);
    if (said) {
      BSTR description = nullptr;
      record->GetDescription(&description);
      EXPECT_NE(Take(description).find("holds 5 cue points more than the 1048576 read"), std::string::npos);
    }

    const Bytes before = ReadFile(path);
    obj->put_infoTitle(B("New").get());
    const HRESULT written = obj->SetAudioInformation(B(path).get());
    if (c.over) {
      EXPECT_TRUE(FAILED(written));
      EXPECT_EQ(ReadFile(path), before);
    } else {
      EXPECT_EQ(written, S_OK);
    }
  }
}
