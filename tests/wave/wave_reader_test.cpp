/*
 * Checks what the WAVE reader leaves in an AudioState, first for fixture files from other tools,
 * then for files assembled chunk by chunk in memory. The assembled ones mostly go through the
 * fixture's Read, which writes the bytes to a temporary file, resets the state and runs the reader
 * on it. The cases cover the audio figures, INFO and DISP texts, cue points with their adtl
 * entries, and input that is unreadable or badly sized. Because of that reset, no case sees values
 * left by the one before.
 */
#include <gtest/gtest.h>

#include "support/riff_builder.h"
#include "vlm/endian.h"
#include "support/wave_format_bytes.h"
#include "wave/wave_test_support.h"

using namespace vlmtest;

namespace {

Bytes Pcm16Stereo() { return PcmFmt(2, 44100, 16); }

Bytes Labl(uint32_t id, const std::string& text) { return Chunk("labl", Concat({LE32(id), ZText(text)})); }
Bytes Disp(uint32_t type, const Bytes& data) { return Chunk("DISP", Concat({LE32(type), data})); }
// The fixed part comes to 24 bytes: identifier, length and purpose take 12, the four 16-bit fields
// 8, and the closing zero 4. The reader takes the text from behind that.
Bytes Ltxt(uint32_t id, uint32_t length, uint16_t country, uint16_t language, uint16_t dialect,
           uint16_t codePage, const std::string& text) {
  Bytes b = Concat({LE32(id), LE32(length), Text("rgn ")});
  for (uint16_t v : {country, language, dialect, codePage}) PutLE16(b, v);
  return Chunk("ltxt", Concat({b, LE32(0), ZText(text)}));
}

}  // namespace

// Files made by other tools, checked against what sox and ffprobe report.
TEST(WaveReaderFixtures, ReadsTheFormatsCommonToolsWrite) {
  struct Case {
    const char* file;
    LONG tag, frequency, channels, bits, samples, duration, bitrate;
    const char* description;
  };
  // Durations round to the nearest millisecond: 2525 samples at 22050 Hz last 114.5 ms and give
  // 115. For the compressed formats BitsPerSample is 16, while the description names the stored
  // width (8 for A-Law, 4 for ADPCM) or, for GSM, none.
  const Case cases[] = {
      {"pcm16_stereo_sox.wav", 1, 44100, 2, 16, 441, 10, 1411200, "PCM 44,100 Hz, 16 Bit, Stereo"},
      {"pcm24_sox.wav", 0xFFFE, 48000, 1, 24, 480, 10, 1152000, "Extensible PCM, 48,000 Hz, 24 Bit, Mono"},
      {"float32_sox.wav", 3, 8000, 2, 32, 400, 50, 512000, "IEEE Float 8,000 Hz, 32 Bit, Stereo"},
      {"alaw_sox.wav", 6, 8000, 1, 16, 800, 100, 64000, "A-Law 8,000 Hz, 8 Bit, Mono"},
      {"mulaw_sox.wav", 7, 8000, 1, 16, 800, 100, 64000, "mu-Law 8,000 Hz, 8 Bit, Mono"},
      {"ima_adpcm_sox.wav", 0x11, 22050, 2, 16, 2525, 115, 178848, "IMA ADPCM 22,050 Hz, 4 Bit, Stereo"},
      {"ms_adpcm_sox.wav", 2, 22050, 1, 16, 3036, 138, 89248, "Microsoft ADPCM 22,050 Hz, 4 Bit, Mono"},
      {"gsm_sox.wav", 0x31, 8000, 1, 16, 1600, 200, 13000, "GSM 6.10 8,000 Hz, Mono"},
      {"info_before_data_ffmpeg.wav", 1, 8000, 1, 8, 800, 100, 64000, "PCM 8,000 Hz, 8 Bit, Mono"},
      {"id3_behind_data_mutagen.wav", 1, 44100, 2, 16, 441, 10, 1411200, "PCM 44,100 Hz, 16 Bit, Stereo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    vlm::AudioState s;
    std::string path = FixturePath(std::string("wave/") + c.file);
    ReadWave(path, s);
    EXPECT_EQ(s.Type, TYPE_WAV);
    EXPECT_EQ(s.FormatTag, c.tag);
    EXPECT_EQ(s.Frequency, c.frequency);
    EXPECT_EQ(s.Channels, c.channels);
    EXPECT_EQ(s.BitsPerSample, c.bits);
    EXPECT_EQ(s.Samples, c.samples);
    EXPECT_EQ(s.Duration, c.duration);
    EXPECT_EQ(s.Bitrate, c.bitrate);
    EXPECT_STREQ(s.FormatString, c.description);
    EXPECT_EQ(s.Size, (LONG)vlm::FileLength(path));
  }
}

TEST(WaveReaderFixtures, TakesTheInfoTagsFfmpegWritesBeforeTheData) {
  vlm::AudioState s;
  ReadWave(FixturePath("wave/info_before_data_ffmpeg.wav"), s);
  EXPECT_EQ(U8(s.infoArtist), "Ffmpeg Artist");
  EXPECT_EQ(U8(s.infoComments), "Made by ffmpeg");
  EXPECT_EQ(U8(s.infoGenreS), "Ambient");
  // The RIFF INFO convention other tools follow: INAM the title, IPRD the
  // album, IPRT the track.
  EXPECT_EQ(U8(s.infoTitle), "Ffmpeg Title");
  EXPECT_EQ(U8(s.infoAlbum), "Ffmpeg Album");
  EXPECT_EQ(s.infoYear, 2003);
  EXPECT_EQ(s.infoTrack, 7);
  // The number does not follow the genre text: it is 12 for Ambient here, for Jazz further down,
  // and after a read that fails.
  EXPECT_EQ(s.infoGenre, 12);
}

using WaveReaderTest = WaveFileTest;

TEST_F(WaveReaderTest, PcmSecondOfAudio) {
  // The fact chunk claims a single sample, so a reader that believed it would fail here. The data
  // size decides: 176400 bytes / 4 bytes a frame = 44100 samples.
  Read(Wave({Pcm16Stereo(), Chunk("fact", LE32(1)), DataChunk(176400)}));
  EXPECT_EQ(state.Type, TYPE_WAV);
  EXPECT_EQ(state.FormatTag, 1);
  EXPECT_EQ(state.Frequency, 44100);
  EXPECT_EQ(state.Channels, 2);
  EXPECT_EQ(state.BitsPerSample, 16);
  EXPECT_EQ(state.Bitrate, 1411200);
  EXPECT_EQ(state.Samples, 44100) << "the fact chunk plays no part";
  EXPECT_EQ(state.Duration, 1000);
}

TEST_F(WaveReaderTest, InfoEntriesAndTitle) {
  // IART comes twice to show that the later entry wins, and ICMT lacks its closing zero to show
  // that the chunk size ends the text. INAM lands in the album here, beside a DISP title and with
  // no IPRD entry, whereas the ffmpeg fixture above reads it as the title.
  Read(Wave({Pcm16Stereo(),
             List("INFO", {Chunk("IART", ZText("First")), Chunk("INAM", ZText("Album")),
                           Chunk("ICRD", ZText("2003-05-01")), Chunk("ITRK", ZText("7/12")),
                           Chunk("IENG", ZText("Engineer")), Chunk("IART", ZText("Second")),
                           Chunk("ICMT", Text("no zero byte")), Chunk("ICMS", ZText("Composer")),
                           Chunk("IURL", ZText("http://x")), Chunk("IOAR", ZText("Orig")),
                           Chunk("ISFT", ZText("Soft")), Chunk("ICOP", ZText("(c)")),
                           Chunk("IGNR", ZText("Jazz"))}),
             Disp(1, ZText("Intro")), DataChunk(4)}));
  EXPECT_EQ(U8(state.infoArtist), "Second");
  EXPECT_EQ(U8(state.infoAlbum), "Album");
  EXPECT_EQ(U8(state.infoTitle), "Intro");
  EXPECT_EQ(U8(state.infoComments), "no zero byte");
  EXPECT_EQ(U8(state.infoComposer), "Composer");
  EXPECT_EQ(U8(state.infoURL), "http://x");
  EXPECT_EQ(U8(state.infoOriginalArtist), "Orig");
  EXPECT_EQ(U8(state.infoEncodedBy), "Soft");
  EXPECT_EQ(U8(state.infoCopyright), "(c)");
  EXPECT_EQ(U8(state.infoGenreS), "Jazz");
  EXPECT_EQ(state.infoYear, 2003);
  EXPECT_EQ(state.infoTrack, 7);
  EXPECT_EQ(state.infoGenre, 12);
}

// The track reads as strtol reads it; the year is the first four digits in a
// row, else the leading number.
TEST_F(WaveReaderTest, NumbersAsStrtolReadsThem) {
  struct Case {
    const char* text;
    LONG year;
    SHORT track;
  };
  // The track is cut to 16 bits after the number has saturated at 32: 70000 - 65536 = 4464,
  // 0x7FFFFFFF leaves -1 and 0x80000000 leaves 0. The year of 70000 is its first four digits,
  // 7000, and a minus sign before four digits is dropped. With fewer than four digits in a row, as
  // in -12x, the leading number stands, sign included.
  const Case cases[] = {
      {"abc", 0, 0},          {"  -12x", -12, -12},        {"+5", 5, 5},
      {"99999999999", 9999, -1}, {"-99999999999", 9999, 0}, {"70000", 7000, 4464},
      {"Oct 3, 1995", 1995, 0}, {"03.10.1995", 1995, 3},
  };
  for (const Case& c : cases) {
    Read(Wave({Pcm16Stereo(), List("INFO", {Chunk("ICRD", ZText(c.text)), Chunk("ITRK", ZText(c.text))}),
               DataChunk(4)}));
    EXPECT_EQ(state.infoYear, c.year) << c.text;
    EXPECT_EQ(state.infoTrack, c.track) << c.text;
  }
}

TEST_F(WaveReaderTest, CuesAreOrderedByPositionWithTheirLabels) {
  // Identifiers follow the order of the records, so 1 is the cue at 3000. Its label A must move
  // with it to the end of the sorted list and not stay with whichever cue comes first.
  Read(Wave({Pcm16Stereo(), DataChunk(4), CueChunk({3000, 1000, 2000}),
             List("adtl", {Labl(1, "A"), Labl(2, "B"), Labl(3, "C")})}));
  EXPECT_EQ(Cues(state), (std::vector<CueSummary>{{1000, "B"}, {2000, "C"}, {3000, "A"}}));
}

TEST_F(WaveReaderTest, AdtlIdentifiersOutOfRangeNameTheFirstOrLastCue) {
  // Identifier 0 falls to the first cue, 9 and 0xFFFFFFFF to the last. Both of the latter name the
  // cue at 30, where the later label replaces "nine"; the middle cue gets none.
  Read(Wave({Pcm16Stereo(), DataChunk(4), CueChunk({10, 20, 30}),
             List("adtl", {Labl(0, "zero"), Labl(9, "nine"), Labl(0xFFFFFFFF, "huge")})}));
  EXPECT_EQ(Cues(state), (std::vector<CueSummary>{{10, "zero"}, {20, "<null>"}, {30, "huge"}}));
}

TEST_F(WaveReaderTest, AdtlBeforeTheCueChunkNamesItsCues) {
  // Identifier 2 is the cue at 5, which sorts to the front. The label has to reach it although its
  // list stands before the cue chunk in the file.
  Read(Wave({Pcm16Stereo(), List("adtl", {Labl(2, "early")}), DataChunk(4), CueChunk({10, 5})}));
  EXPECT_EQ(Cues(state), (std::vector<CueSummary>{{5, "early"}, {10, "<null>"}}));
  EXPECT_EQ(state.cues.index(), 2) << "the cursor keeps the place the entry named last";
}

TEST_F(WaveReaderTest, LtxtFieldsAndTheTwentyFourByteFixedPart) {
  Read(Wave({Pcm16Stereo(), DataChunk(4), CueChunk({10, 20}),
             List("adtl", {Ltxt(1, 500, 44, 9, 1, 1252, "Text"), Chunk("note", Concat({LE32(2), ZText("N")})),
                           // the published 20-byte layout: its text loses four bytes
                           Chunk("ltxt", Concat({LE32(2), LE32(0), Text("rgn "), Bytes(8), ZText("abcdefgh")}))})}));
  vlm::CCuePoint* first = state.cues.head();
  // Stops the test here if no cue was read, since the lines below dereference the pointer.
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->length, 500u);
  EXPECT_EQ(first->country, 44);
  EXPECT_EQ(first->language, 9);
  EXPECT_EQ(first->dialect, 1);
  EXPECT_EQ(first->codePage, 1252);
  EXPECT_EQ(U8(first->text), "Text");
  // This entry has only 4 + 4 + 4 + 8 = 20 bytes before its text, so the 24-byte fixed part takes
  // in "abcd" as well.
  EXPECT_EQ(U8(first->next->text), "efgh");
  EXPECT_EQ(U8(first->next->note), "N");
}

TEST_F(WaveReaderTest, UnreadableFilesLeaveEverythingReset) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The third case has a fmt chunk, tags and a cue that could all be read, yet its format is
  // refused, so nothing gathered from the other chunks may remain.
  const Case cases[] = {
      {"not RIFF WAVE", Text("ID3\x03\x00 this is no wave file at all")},
      {"a RIFF of another form", Riff("AVI ", {DataChunk(4)})},
      {"a format without converter, with tags and cues",
       Wave({FmtChunk(0x92, 2, 48000, 24000, 4, 0, nullptr), List("INFO", {Chunk("IART", ZText("A"))}),
             DataChunk(4), CueChunk({1})})},
      {"no fmt chunk", Wave({List("INFO", {Chunk("IART", ZText("A"))}), DataChunk(4)})},
  };
  for (const Case& c : cases) {
    Read(c.bytes);
    EXPECT_EQ(state.Type, TYPE_NONE) << c.what;
    // ReadWave stored the file's length before the read, so the zero comes from the reader itself.
    EXPECT_EQ(state.Size, 0) << c.what;
    EXPECT_STREQ(state.FormatString, "") << c.what;
    EXPECT_EQ(state.infoGenre, 12) << c.what;
    EXPECT_EQ(U8(state.infoArtist), "") << c.what;
    EXPECT_EQ(state.cues.count(), 0) << c.what;
  }
}

TEST_F(WaveReaderTest, AMissingFileKeepsTheSizeTheDispatcherStored) {
  state.Size = 77;
  state.Type = TYPE_WAV;
  // Calls the reader directly, because ReadWave would reset the state and overwrite the 77. When
  // the file cannot be opened the type is cleared but the size stays, unlike the unreadable files
  // above, whose size goes to 0.
  vlm::ReadWaveFile(state, vlmtest::FileOnDisk(dir.File("missing.wav")), NameOf(dir.File("missing.wav")));
  EXPECT_EQ(state.Type, TYPE_NONE);
  EXPECT_EQ(state.Size, 77);
}

TEST_F(WaveReaderTest, ChunksOutsideTheirParentEndTheWalk) {
  // An INFO entry reaching past its LIST ends that LIST; the walk goes on.
  Bytes badEntry = Concat({Text("IART"), LE32(100), ZText("x")});
  // The bad entry claims 100 bytes and holds 2. The data chunk stands behind the LIST, so its 8
  // bytes, 2 frames of 4, show that the walk resumed after it.
  Read(Wave({Pcm16Stereo(), List("INFO", {Chunk("ICMT", ZText("kept")), badEntry}), DataChunk(8)}));
  EXPECT_EQ(state.Type, TYPE_WAV);
  EXPECT_EQ(U8(state.infoComments), "kept");
  EXPECT_EQ(U8(state.infoArtist), "");
  EXPECT_EQ(state.Samples, 2);

  // A chunk reaching past the RIFF chunk ends the walk; what came before stands.
  Bytes file = Wave({Pcm16Stereo(), DataChunk(8), List("INFO", {Chunk("IART", ZText("lost"))})});
  // The RIFF chunk holds the LIST's header and type but not its data.
  vlm::StoreLE32(file.data() + 4, 4 + 24 + 16 + 12);
  // The RIFF size is now 56: 4 for the form type, 24 for the fmt chunk, 16 for the data chunk and
  // 12 for the LIST header and type. The artist's bytes are still in the file, but they lie
  // outside the RIFF chunk and must not be read.
  Read(file);
  EXPECT_EQ(state.Type, TYPE_WAV);
  EXPECT_EQ(state.Samples, 2);
  EXPECT_EQ(U8(state.infoArtist), "");
}
