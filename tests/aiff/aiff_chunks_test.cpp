// AIFF files built chunk by chunk: the extended sample rate, the markers,
// the text chunks and COMT, and hostile sizes and cuts, read from memory.
#include <gtest/gtest.h>

#include <string>

#include "aiff/aiff_format.h"
#include "aiff/aiff_test_files.h"
#include "support/reported_fields.h"
#include "vlm/codepage.h"

namespace {

using namespace aifftest;

// Each case reads into a Read of its own, so a field left unset cannot pass on a value from an
// earlier read.
struct Read {
  bool ok = false;
  vlm::AudioState state;
};

void ReadBytes(const Bytes& bytes, Read& r) { r.ok = vlm::ReadAiff(r.state, vlm::MemoryBytes(bytes)); }

std::string Utf8(const vlm::TagText& t) { return vlm::WideToUtf8(t.view()); }

// The expected duration is in milliseconds, rounded to nearest: 48 frames at 96000 Hz last 0.5 ms
// and give 1, while 132322 frames at 44100 Hz last 3000.499 ms and give 3000.
struct RateCase {
  const char* name;
  Bytes rate;
  uint32_t frames;
  LONG frequency, duration;
};

// The classic Macintosh rate 22254.5454... reads as its whole part, and the
// duration from the exact rate; what no rate can be reads as none.
const RateCase kRates[] = {
    {"mac22k", Extended(0x400D, 0xADDD1745D1745D17), 1000000, 22254, 44935},
    {"whole44k", WholeRate(44100), 44100 * 3 + 22, 44100, 3000},
    {"whole96k", WholeRate(96000), 48, 96000, 1},
    {"negative", Extended(0xC00E, 0xAC44000000000000), 1000, 0, 0},
    {"infinite", Extended(0x7FFF, 0x8000000000000000), 1000, 0, 0},
    {"zero", Extended(0, 0), 1000, 0, 0},
    {"huge", Extended(0x7FFE, 0xFFFFFFFFFFFFFFFF), 1000, 0x7FFFFFFF, 0},
};

// For mac22k the exponent 0x400D less the bias 0x3FFF is 14, and the mantissa is about 1.3583,
// which gives 22254.5454 Hz. A million frames then last 44934.64 ms, so 44935; dividing by the
// already cut 22254 would round to 44936. A rate above the LONG range is held at 0x7FFFFFFF. The
// frame count is reported even where the rate reads as 0, and the form needs no chunk but COMM.
TEST(AiffSampleRate, TheExtendedNumberIsReadExactly) {
  for (const RateCase& c : kRates) {
    SCOPED_TRACE(c.name);
    Comm comm;
    comm.rate = c.rate;
    comm.frames = c.frames;
    Read r;
    ReadBytes(Form("AIFF", {Chunk("COMM", CommData(comm))}), r);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.state.Frequency, c.frequency);
    EXPECT_EQ(r.state.Duration, c.duration);
    EXPECT_EQ(r.state.Samples, (LONG)c.frames);
  }
}

// The markers are stored out of order on purpose: the cues must come out by position (0, 100,
// 6000), and the marker ids 7, 2 and 3 have no say in it.
TEST(AiffMarkers, EachMarkerIsACueAtItsFrameWithItsNameAsLabel) {
  Read r;
  ReadBytes(SimpleAiff({Chunk("MARK", MarkData({{7, 6000, "Chorus"}, {2, 100, "Verse"}, {3, 0, ""}}))}), r);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.state.cues.count(), 3);
  const vlm::CCuePoint* c = r.state.cues.head();
  const std::pair<uint32_t, std::string> want[] = {{0, ""}, {100, "Verse"}, {6000, "Chorus"}};
  for (const auto& [position, label] : want) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->position, position);
    // An unnamed marker may have a null label or an empty one. Both pass here, and the null must
    // be replaced because a string view cannot be built from it.
    EXPECT_EQ(vlm::WideToUtf8(std::u16string_view(c->label.get() ? c->label.get() : u"")), label);
    c = c->next;
  }
}

TEST(AiffMarkers, ACountPastTheChunkReadsTheWholeMarkersItHolds) {
  Bytes mark = MarkData({{1, 10, "One"}, {2, 20, "Two"}});
  // The count is the first two bytes, high byte first, so it now says 65535. The chunk size stays
  // right, and reading has to end with the chunk's data.
  mark[0] = 0xFF;  // 65280 and more markers promised
  mark[1] = 0xFF;
  Read r;
  ReadBytes(SimpleAiff({Chunk("MARK", mark)}), r);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.state.cues.count(), 2);
}

// Of repeated chunks the first one counts: "Zweite" and "Later" must not replace or extend what is
// already there.
TEST(AiffTextChunks, NameAuthCopyrightAndAnnotationFillTheirFields) {
  Read r;
  ReadBytes(SimpleAiff({Chunk("NAME", TextData("Titel")), Chunk("AUTH", TextData("Autor")),
                        Chunk("(c) ", TextData("2020 Wir")), Chunk("ANNO", TextData("Erste")),
                        Chunk("ANNO", TextData("Zweite")), Chunk("NAME", TextData("Later"))}),
            r);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(Utf8(r.state.infoTitle), "Titel");
  EXPECT_EQ(Utf8(r.state.infoArtist), "Autor");
  EXPECT_EQ(Utf8(r.state.infoCopyright), "2020 Wir");
  EXPECT_EQ(Utf8(r.state.infoComments), "Erste");
}

// A COMT chunk with one comment: the count 1, a zero time stamp, marker id 0 for no marker, the
// text length and the text.
Bytes ComtData(const std::string& text) {
  Bytes b;
  PutBE16(b, 1);
  PutBE32(b, 0);
  PutBE16(b, 0);
  PutBE16(b, (uint16_t)text.size());
  vlmtest::PutBytes(b, text);
  return b;
}

TEST(AiffTextChunks, TheFirstCommentOfComtFillsTheCommentsOnlyWithoutAnno) {
  Read alone, beside;
  ReadBytes(SimpleAiff({Chunk("COMT", ComtData("Processed"))}), alone);
  // COMT stands before ANNO here, so the choice cannot come from the order of the chunks alone.
  ReadBytes(SimpleAiff({Chunk("COMT", ComtData("Processed")), Chunk("ANNO", TextData("Note"))}), beside);
  EXPECT_EQ(Utf8(alone.state.infoComments), "Processed");
  EXPECT_EQ(Utf8(beside.state.infoComments), "Note");
}

// Each chunk of the file with a size that reaches far past everything.
TEST(AiffHostile, SizesPastTheFileReadAsFarAsTheFileGoes) {
  const char* ids[] = {"COMM", "SSND", "MARK", "NAME", "ANNO", "COMT", "ID3 ", "FVER"};
  for (const char* id : ids) {
    SCOPED_TRACE(id);
    Bytes file = SimpleAiff({Chunk("MARK", MarkData({{1, 5, "M"}})), Chunk("NAME", TextData("N")),
                             Chunk("COMT", ComtData("C")), Chunk("FVER", Bytes(4, 0))});
    // The ID3 chunk is appended behind the finished form without raising the FORM size, and its
    // data is 16 zero bytes instead of a tag. Neither may disturb the other chunks.
    Bytes withId3 = file;
    const Bytes id3 = Chunk("ID3 ", Bytes(16, 0));
    withId3.insert(withId3.end(), id3.begin(), id3.end());
    // Starts behind the 12-byte form header and goes from chunk to chunk. The bound keeps the
    // whole 8-byte chunk header inside the buffer.
    for (size_t at = 12; at + 8 <= withId3.size();) {
      // Read before the size is overwritten below, since the step to the next chunk needs the true
      // one.
      uint32_t size = (uint32_t)withId3[at + 4] << 24 | withId3[at + 5] << 16 | withId3[at + 6] << 8 | withId3[at + 7];
      if (std::string(withId3.begin() + at, withId3.begin() + at + 4) == id)
        for (int i = 4; i < 8; ++i) withId3[at + i] = 0xFF;
      // Odd data is followed by a pad byte: a size of 5 moves on by 8 + 5 + 1 = 14.
      at += 8 + size + (size & 1);
    }
    Read r;
    ReadBytes(withId3, r);
    // With its own size broken, COMM may be refused or read, but never with a wrong rate. Damage
    // to any other chunk must leave the rate readable.
    if (std::string(id) == "COMM") {
      EXPECT_TRUE(!r.ok || r.state.Frequency == 8000);
    } else {
      EXPECT_TRUE(r.ok);
      EXPECT_EQ(r.state.Frequency, 8000);
    }
  }
}

TEST(AiffHostile, EveryCutReadsAsPartialOrAbsent) {
  Bytes file = SimpleAiff({Chunk("MARK", MarkData({{1, 5, "Marker"}, {2, 9, "Zwei"}})),
                           Chunk("NAME", TextData("Name")), Chunk("COMT", ComtData("Comment"))});
  // Cuts of 0 to 200 bytes are tried one by one, later ones 997 bytes apart (1197, 2194 and so
  // on), which keeps the run short. The uncut file is not among them.
  for (size_t cut = 0; cut < file.size(); cut += cut < 200 ? 1 : 997) {
    Read r;
    ReadBytes(Bytes(file.begin(), file.begin() + (long)cut), r);
    // Without a whole COMM chunk there is nothing to report.
    EXPECT_EQ(r.ok, cut >= 12 + 8 + 18) << cut;
    if (r.ok) {
      EXPECT_EQ(r.state.Frequency, 8000) << cut;
      EXPECT_LE(r.state.cues.count(), 2) << cut;
    }
  }
}

// The refused cases are a form of another type, a file that ends after two letters of the form
// type, and an empty one.
TEST(AiffProbe, OnlyAFormOfTypeAiffOrAifcAtTheStart) {
  const std::pair<Bytes, int> cases[] = {
      {SimpleAiff(), 1},
      {Form("AIFC", {Chunk("COMM", CommData({}))}), 1},
      {Form("8SVX", {Chunk("VHDR", Bytes(20, 0))}), 0},
      {Bytes{'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I'}, 0},
      {Bytes{}, 0},
  };
  for (const auto& [bytes, want] : cases) EXPECT_EQ(vlm::ProbeAiff(vlm::MemoryBytes(bytes)), want);
}

TEST(AiffProbe, TheQueriesFindAnAiffFileByItsContent) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("sound.dat");
  vlmtest::WriteFile(path, SimpleAiff({Chunk("NAME", TextData("Inside"))}));
  vlmtest::Reported r = vlmtest::ReadThroughObject(path);
  // Under a foreign extension the read reports no type, while IsAudioFile below still recognises
  // the same content.
  EXPECT_EQ(r.type, TYPE_NONE);
  auto o = vlmtest::NewObject();
  VARIANT_BOOL audio = VARIANT_FALSE;
  o->IsAudioFile(vlmtest::B(path).get(), &audio);
  EXPECT_EQ(audio, VARIANT_TRUE);
  const std::string named = dir.File("sound.aif");
  vlmtest::WriteFile(named, SimpleAiff({Chunk("NAME", TextData("Inside"))}));
  r = vlmtest::ReadThroughObject(named);
  EXPECT_EQ(r.type, TYPE_AIFF);
  EXPECT_EQ(r.title, "Inside");
  EXPECT_EQ(r.duration, 1000);
  EXPECT_EQ(r.bitrate, 128000);
}

}  // namespace
