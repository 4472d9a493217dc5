// What the writer stores, byte for byte, and what a read gives back.
#include <gtest/gtest.h>

#include "support/riff_builder.h"
#include "support/write_through_target.h"
#include "vlm/codepage.h"
#include "wave/wave_test_support.h"

using namespace vlmtest;

namespace {

// The part of an ltxt chunk before its text. The codes are country, language, dialect and code
// page in that order, then four zero bytes. With four codes that makes 12 + 8 + 4 = 24 bytes.
Bytes LtxtFixed(uint32_t id, uint32_t length, std::initializer_list<uint16_t> codes) {
  Bytes b = Concat({LE32(id), LE32(length), Text("rgn ")});
  for (uint16_t v : codes) PutLE16(b, v);
  return Concat({b, LE32(0)});
}

// Label, note and text stay unset, which is not the same as empty: an unset one leaves no trace in
// the file.
vlm::CueValues CueAt(uint32_t position, uint32_t length = 0) {
  vlm::CueValues v;
  v.position = position;
  v.length = length;
  return v;
}

class WaveWriterTest : public WaveFileTest {
 protected:
  // Writes the state into a file holding `bytes`; the writer's answer.
  vlm::WriteOutcome WriteInto(const Bytes& bytes) {
    // Each call starts from the given bytes, so nothing an earlier case wrote can slip into the
    // next expectation.
    WriteFile(path, bytes);
    return vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, NameOf(path));
  }
  Bytes Written() { return ReadFile(path); }
};

}  // namespace

// Even without tags the list is written. Its size of 4 counts only the INFO id.
TEST_F(WaveWriterTest, NoTagsGiveAnEmptyInfoListBehindTheData) {
  ASSERT_TRUE(WriteInto(Wave({Fmt(), Audio()})).ok());
  EXPECT_EQ(Written(), Wave({Fmt(), Audio(), Text("LIST"), LE32(4), Text("INFO")}));
}

TEST_F(WaveWriterTest, NumbersAreWrittenOnlyAboveZero) {
  struct Case {
    LONG year;
    SHORT track;
    Bytes entries;
  };
  // The first case is spelled out to show the padding: "2003" and its zero make 5 bytes, the size
  // says 5, and the pad byte follows uncounted. With both numbers set, the track comes before the
  // year.
  const Case cases[] = {
      {2003, 0, Concat({Text("ICRD"), LE32(5), ZText("2003"), Bytes{0}})},
      {0, -3, {}},
      // A new track goes under IPRT, as the RIFF INFO convention has it.
      {-1, 12, Chunk("IPRT", ZText("12"))},
      {1999, 7, Concat({Chunk("IPRT", ZText("7")), Chunk("ICRD", ZText("1999"))})},
  };
  for (const Case& c : cases) {
    // Both numbers are set in every round because the state is shared by the cases.
    state.infoYear = c.year;
    state.infoTrack = c.track;
    ASSERT_TRUE(WriteInto(Wave({Fmt(), Audio()})).ok());
    EXPECT_EQ(Written(), Wave({Fmt(), Audio(), Chunk("LIST", Concat({Text("INFO"), c.entries}))})) << c.year;
  }
}

TEST_F(WaveWriterTest, TextEntriesInTheirOrderAndTheTitleInDisp) {
  Put(state.infoTitle, "Intro");
  Put(state.infoAlbum, "Album");
  Put(state.infoArtist, "Art");
  Put(state.infoOriginalArtist, "Orig");
  // The number alone is not stored: the expected list below has no genre entry, as infoGenreS is
  // not set.
  state.infoGenre = 33;
  ASSERT_TRUE(WriteInto(Wave({Fmt(), Audio()})).ok());
  // A new file gets the layout every other tool reads: the title in INAM,
  // repeated in DISP, the album in IPRD.
  Bytes disp = Concat({Text("DISP"), LE32(10), Bytes{1, 0, 0, 0}, ZText("Intro")});
  // The DISP size of 10 is 4 bytes for the kind plus "Intro" with its zero.
  EXPECT_EQ(Written(), Wave({Fmt(), Audio(),
                             List("INFO", {Chunk("IART", ZText("Art")), Chunk("INAM", ZText("Intro")),
                                           Chunk("IPRD", ZText("Album")), Chunk("IOAR", ZText("Orig"))}),
                             disp}));
}

TEST_F(WaveWriterTest, OneCueWithALabel) {
  // The new cue becomes the current one, which the next line relies on to set its label.
  ASSERT_TRUE(state.cues.InsertAfterCurrent(CueAt(1000, 500)));
  state.cues.current()->label = vlm::Bstr(std::u16string_view(u"A"));
  ASSERT_TRUE(WriteInto(Wave({Fmt(), Audio()})).ok());
  Bytes cue = Chunk("cue ", Concat({LE32(1), CueRecord(1, 1000)}));
  // Without a text the ltxt chunk stops after its 24 fixed bytes, with no terminator, and the
  // unset note gives no chunk at all.
  Bytes adtl = List("adtl", {Chunk("ltxt", LtxtFixed(1, 500, {0, 0, 0, 0})),
                             Concat({Text("labl"), LE32(6), LE32(1), ZText("A")})});
  EXPECT_EQ(Written(), Wave({Fmt(), Audio(), List("INFO", {}), cue, adtl}));
}

TEST_F(WaveWriterTest, PresentEmptyNoteAndTextAreWritten) {
  vlm::CueValues v = CueAt(5);
  v.country = 1;
  v.language = 2;
  v.dialect = 3;
  v.codePage = 4;
  // An empty string is present, unlike an unset one. It costs one terminator, so ltxt grows from
  // 24 to 25 bytes and note has 4 + 1 = 5, each followed by a pad byte.
  v.note = u"";
  v.text = u"";
  ASSERT_TRUE(state.cues.InsertAfterCurrent(v));
  ASSERT_TRUE(WriteInto(Wave({Fmt(), Audio()})).ok());
  Bytes adtl = List("adtl", {Concat({Text("ltxt"), LE32(25), LtxtFixed(1, 0, {1, 2, 3, 4}), Bytes{0}, Bytes{0}}),
                             Concat({Text("note"), LE32(5), LE32(1), Bytes{0}, Bytes{0}})});
  EXPECT_EQ(Written(), Wave({Fmt(), Audio(), List("INFO", {}), Chunk("cue ", Concat({LE32(1), CueRecord(1, 5)})),
                             adtl}));
}

TEST_F(WaveWriterTest, RoundTripOfTagsTitleAndCues) {
  // Pointers to members let the same list fill the state and check it after the read, so each
  // field is compared with its own number and a swap of two fields shows.
  vlm::TagText vlm::AudioState::*const texts[] = {
      &vlm::AudioState::infoArtist,   &vlm::AudioState::infoComments,  &vlm::AudioState::infoCopyright,
      &vlm::AudioState::infoAlbum,    &vlm::AudioState::infoGenreS,    &vlm::AudioState::infoEncodedBy,
      &vlm::AudioState::infoComposer, &vlm::AudioState::infoURL,       &vlm::AudioState::infoOriginalArtist,
      &vlm::AudioState::infoTitle};
  int i = 0;
  for (auto f : texts) Put(state.*f, "text " + std::to_string(i++) + " é");
  state.infoYear = 2024;
  state.infoTrack = 3;
  // Inserted out of order to prove the sorting: 300, 100, 200 become 100, 200, 300, with lengths
  // 10, 20 and 30.
  for (uint32_t p : {300u, 100u, 200u}) ASSERT_TRUE(state.cues.InsertSorted(CueAt(p, p / 10)));
  // Cue numbers count from 1, so this is the cue at 100 and number 3 below is the one at 300.
  state.cues.SetCurrent(1);
  state.cues.current()->label = vlm::Bstr(std::u16string_view(u"first"));
  state.cues.current()->text = vlm::Bstr(std::u16string_view(u"words"));
  state.cues.current()->codePage = 1252;
  state.cues.SetCurrent(3);
  state.cues.current()->note = vlm::Bstr(std::u16string_view(u"last"));
  ASSERT_TRUE(WriteInto(Wave({Fmt(), Audio()})).ok());
  EXPECT_EQ(state.cues.index(), 3) << "the cursor ends on the last cue";

  vlm::AudioState back;
  ReadWave(path, back);
  i = 0;
  for (auto f : texts) EXPECT_EQ(U8(back.*f), "text " + std::to_string(i++) + " é");
  EXPECT_EQ(back.infoYear, 2024);
  EXPECT_EQ(back.infoTrack, 3);
  // The number was not set. It comes from reading back a genre text that is free wording.
  EXPECT_EQ(back.infoGenre, 12);
  // Labels that were not set come back as null, not as empty strings.
  EXPECT_EQ(Cues(back), (std::vector<CueSummary>{{100, "first"}, {200, "<null>"}, {300, "<null>"}}));
  EXPECT_EQ(U8(back.cues.head()->text), "words");
  EXPECT_EQ(back.cues.head()->codePage, 1252);
  EXPECT_EQ(back.cues.head()->length, 10u);
  EXPECT_EQ(U8(back.cues.head()->next->next->note), "last");
  EXPECT_EQ(back.Samples, 6);
}

TEST_F(WaveWriterTest, DoubleByteTextIsWrittenWhole) {
  // The code page has to stay 932 until the file is read back, as both the write and the read
  // convert through it.
  vlm::SetAnsiCodePageForTesting(932);
  Put(state.infoArtist, "日本語");
  ASSERT_TRUE(WriteInto(Wave({Fmt(), Audio()})).ok());
  vlm::AudioState back;
  ReadWave(path, back);
  vlm::SetAnsiCodePageForTesting(0);
  EXPECT_EQ(U8(back.infoArtist), "日本語");
  // Three characters of two bytes each and one zero: 7 bytes, so none was cut in half or dropped.
  Bytes expected = Wave({Fmt(), Audio(), List("INFO", {Chunk("IART", Bytes{0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 0})})});
  EXPECT_EQ(Written(), expected);
}
