// The bext and cart chunks, built byte by byte, and what their parsers and
// readings make of them.
#include <gtest/gtest.h>

#include "support/riff_builder.h"
#include "vlm/chunk_walk.h"
#include "wave/bext_chunk.h"
#include "wave/cart_chunk.h"
#include "wave/wave_test_support.h"

using namespace vlmtest;
using vlm::wave::BextChunk;
using vlm::wave::CartChunk;

namespace {

// `text` in a field of `width` bytes, NUL-padded (or cut, to fill it whole).
Bytes Field(const std::string& text, size_t width) {
  Bytes b(width, 0);
  // A text as long as the field or longer leaves no NUL behind it, which the tests of full fields
  // rely on.
  std::copy_n(text.begin(), std::min(width, text.size()), b.begin());
  return b;
}
Bytes LE16(uint16_t v) { return Bytes{(uint8_t)v, (uint8_t)(v >> 8)}; }
// The first `size` bytes of the data, or all of it for 0.
Bytes FirstBytes(Bytes data, size_t size) {
  // A size above the data's length would pad with zeros instead of cutting, so the cuts in the
  // tables must stay below it.
  if (size) data.resize(size);
  return data;
}

// The defaults make a complete version 2 chunk, so a case sets only what it is about.
struct BextFields {
  uint16_t version = 2;
  std::string description = "Take 3", originator = "Recorder", reference = "REF-0042";
  std::string date = "2024-05-06", time = "07:08:09";
  uint64_t timeReference = 0;
  // UmidHex gives an empty text for 64 zero bytes, so with this default a version 2 chunk counts
  // as having no UMID.
  Bytes umid = Bytes(64, 0);
  // Signed hundredths in 16 bits: -2300 reads as -23.00 and 512 as 5.12. The order is that of the
  // chunk: loudness value, range, true peak, momentary, short-term. There must be five, or the
  // fixed part is no longer 602 bytes.
  std::vector<uint16_t> loudness = {(uint16_t)-2300, 512, (uint16_t)-105, (uint16_t)-1801, (uint16_t)-2099};
  std::string history = "A=PCM,F=48000,W=24,M=stereo\r\n";
};

// The data of a bext chunk as a recorder writes it: 602 fixed bytes and the
// coding history.
Bytes BextData(const BextFields& f) {
  Bytes loudness;
  for (uint16_t v : f.loudness) loudness = Concat({loudness, LE16(v)});
  // The offsets that the cuts in the tests count on: date at 320, time reference at 338, version
  // at 346, UMID at 348, loudness at 412, reserved bytes at 422 and coding history at 602.
  return Concat({Field(f.description, 256), Field(f.originator, 32), Field(f.reference, 32), Field(f.date, 10),
                 Field(f.time, 8), LE64(f.timeReference), LE16(f.version), f.umid, loudness,
                 Bytes(180, 0), Text(f.history)});
}

Bytes Umid() {
  Bytes u(64, 0);
  // Neighbouring bytes differ, so a shifted or shortened UMID shows in the hex text. Values wrap
  // at 256: the last one is 63 * 17 + 1 = 1072, or 0x430, and is stored as 0x30.
  for (size_t i = 0; i < u.size(); ++i) u[i] = (uint8_t)(i * 17 + 1);
  return u;
}

TEST(BextChunk, EveryFieldOfEachVersion) {
  struct Case {
    const char* what;
    BextFields fields;
    size_t cut;  // bytes of the data given, 0 for all
    std::string description, history;
    uint64_t timeReference;
    // Whether UmidHex is expected to give any text; the digits themselves are checked in the next
    // test.
    bool umid;
    // The texts LoudnessText should give, empty for a value that is absent or not given.
    std::string loudness, range, truePeak, momentary, shortTerm;
  };
  BextFields v0, v1, v2, full, noHistory, unknownLoudness;
  v0.version = 0;
  v0.umid = Umid();  // reserved bytes in version 0: not a UMID
  v1.version = 1;
  v1.umid = Umid();
  v2.umid = Umid();
  v2.timeReference = 0x123456789ull;  // past 32 bits: both halves count
  full.description = std::string(256, 'd');
  full.originator = std::string(40, 'o');  // cut to its 32 bytes
  noHistory.history = "";
  // 0x7FFF stands for a value not given and reads as empty, while 0 is a real value and reads as
  // "0.00". The -1 must read as "-0.01": its sign has to survive although its whole part is 0.
  unknownLoudness.loudness = {0x7FFF, 0, 0x7FFF, 100, (uint16_t)-1};
  // The cut at 416 leaves four bytes of loudness after offset 412, so the first two values are
  // read and the other three, like the history, come back empty. The chunk is still accepted, with
  // its UMID and time reference.
  const Case cases[] = {
      {"version 0: no UMID, no loudness", v0, 0, "Take 3", v0.history, 0, false, "", "", "", "", ""},
      {"version 1: the UMID, no loudness", v1, 0, "Take 3", v1.history, 0, true, "", "", "", "", ""},
      {"version 2: UMID and loudness", v2, 0, "Take 3", v2.history, 0x123456789ull, true, "-23.00", "5.12",
       "-1.05", "-18.01", "-20.99"},
      {"texts filling their fields", full, 0, std::string(256, 'd'), full.history, 0, false, "-23.00", "5.12",
       "-1.05", "-18.01", "-20.99"},
      {"no coding history", noHistory, 0, "Take 3", "", 0, false, "-23.00", "5.12", "-1.05", "-18.01", "-20.99"},
      {"loudness values not given (0x7FFF)", unknownLoudness, 0, "Take 3", unknownLoudness.history, 0, false, "",
       "0.00", "", "1.00", "-0.01"},
      {"a chunk cut inside the loudness values", v2, 416, "Take 3", "", 0x123456789ull, true, "-23.00", "5.12",
       "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<BextChunk> b = vlm::wave::ParseBext(FirstBytes(BextData(c.fields), c.cut));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->version, c.fields.version);
    EXPECT_EQ(b->description, c.description);
    // Only the 40-letter originator is longer than its field; for the other cases substr changes
    // nothing.
    EXPECT_EQ(b->originator, c.fields.originator.substr(0, 32));
    EXPECT_EQ(b->originatorReference, "REF-0042");
    EXPECT_EQ(b->originationDate, "2024-05-06");
    EXPECT_EQ(b->originationTime, "07:08:09");
    EXPECT_EQ(b->timeReference, c.timeReference);
    EXPECT_EQ(vlm::wave::UmidHex(*b).empty(), !c.umid);
    EXPECT_EQ(vlm::wave::LoudnessText(b->loudnessValue), c.loudness);
    EXPECT_EQ(vlm::wave::LoudnessText(b->loudnessRange), c.range);
    EXPECT_EQ(vlm::wave::LoudnessText(b->maxTruePeakLevel), c.truePeak);
    EXPECT_EQ(vlm::wave::LoudnessText(b->maxMomentaryLoudness), c.momentary);
    EXPECT_EQ(vlm::wave::LoudnessText(b->maxShortTermLoudness), c.shortTerm);
    EXPECT_EQ(b->codingHistory, c.history);
    EXPECT_EQ(vlm::wave::OriginationYear(*b), 2024);
  }
}

TEST(BextChunk, UmidHexTextsAndTheShortestChunk) {
  BextFields f;
  f.umid = Umid();
  std::optional<BextChunk> b = vlm::wave::ParseBext(BextData(f));
  ASSERT_TRUE(b);
  const std::string hex = vlm::wave::UmidHex(*b);
  // Two digits for each of the 64 bytes.
  ASSERT_EQ(hex.size(), 128u);
  EXPECT_EQ(hex.substr(0, 8), "01122334");
  EXPECT_EQ(hex.substr(120), "FD0E1F30");
  // A coding history ends at its NUL; the year is read as every year is,
  // and an empty date gives none.
  f.history = std::string("A=PCM\r\n") + '\0' + "left over";
  // The year is the first run of four digits, so 05 and 06 are passed over.
  f.date = "05/06/2024";
  b = vlm::wave::ParseBext(BextData(f));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->codingHistory, "A=PCM\r\n");
  EXPECT_EQ(vlm::wave::OriginationYear(*b), 2024);
  f.date = "";
  EXPECT_EQ(vlm::wave::OriginationYear(*vlm::wave::ParseBext(BextData(f))), 0);
  // Up to the version field, or nothing.
  EXPECT_TRUE(vlm::wave::ParseBext(Bytes(348, 0)));
  // The version is at bytes 346 and 347, so 348 bytes just hold it, while 347 hold only half and
  // are refused.
  EXPECT_FALSE(vlm::wave::ParseBext(Bytes(347, 0)));
}

struct CartFields {
  std::string version = "0101";
  std::string title = "Station Jingle", artist = "Voice Over", cutId = "C123", clientId = "CL9";
  std::string category = "JNG", classification = "Promo", outCue = "fade", startDate = "2024-01-01";
  std::string startTime = "00:00:00", endDate = "2024-12-31", endTime = "23:59:59";
  std::string appId = "Automation", appVersion = "4.2", userDef = "user";
  // A negative level kept as its 32-bit two's complement; the parser has to give it back as the
  // signed -3276.
  uint32_t level = (uint32_t)-3276;
  // Three of the eight timer slots; CartData fills the others with an empty usage and 0. "AUDs" is
  // a named timer whose value happens to be 0.
  std::vector<std::pair<std::string, uint32_t>> timers = {{"SEGs", 12000}, {"INTs", 441000}, {"AUDs", 0}};
  std::string url = "http://example.invalid/cut/C123";
  std::string tagText = "<tag>text</tag>";
};

Bytes CartData(const CartFields& f) {
  Bytes timers;
  // The chunk has eight slots however many timers are given, and a ninth in the list would be left
  // out.
  for (size_t i = 0; i < 8; ++i) {
    auto t = i < f.timers.size() ? f.timers[i] : std::pair<std::string, uint32_t>{"", 0};
    timers = Concat({timers, Field(t.first, 4), LE32(t.second)});
  }
  Bytes texts;
  // The order of this list is the order of the 64-byte fields in the chunk, not a free choice.
  for (const std::string* t : {&f.title, &f.artist, &f.cutId, &f.clientId, &f.category, &f.classification,
                               &f.outCue})
    texts = Concat({texts, Field(*t, 64)});
  // The timers start at offset 684, the reserved bytes at 748, the URL at 1024 and the tag text,
  // which has no fixed width, at 2048.
  return Concat({Field(f.version, 4), texts, Field(f.startDate, 10), Field(f.startTime, 8), Field(f.endDate, 10),
                 Field(f.endTime, 8), Field(f.appId, 64), Field(f.appVersion, 64), Field(f.userDef, 64),
                 LE32(f.level), timers, Bytes(276, 0), Field(f.url, 1024), Text(f.tagText)});
}

TEST(CartChunk, EveryFieldOfBothLayouts) {
  struct Case {
    const char* what;
    CartFields fields;
    size_t cut;
    std::string url, tagText;
    int32_t level;
  };
  CartFields current, older, positive, noTag;
  // The bytes of the URL are still written; only the version tells the parser not to report them.
  older.version = "0100";
  // One more than a signed 16-bit number can hold, so a level read from too few bytes would fail
  // here.
  positive.level = 32768;
  noTag.tagText = "";
  // The cut at 1030 leaves six bytes after the URL's offset 1024, "http:/", and no tag text. The
  // part that is left is reported, and the chunk is not refused.
  const Case cases[] = {
      {"version 0101", current, 0, current.url, current.tagText, -3276},
      {"version 0100: its URL bytes are reserved", older, 0, "", older.tagText, -3276},
      {"a positive level reference", positive, 0, positive.url, positive.tagText, 32768},
      {"no tag text", noTag, 0, noTag.url, "", -3276},
      {"a chunk cut inside the URL", current, 1030, "http:/", "", -3276},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<CartChunk> cart = vlm::wave::ParseCart(FirstBytes(CartData(c.fields), c.cut));
    ASSERT_TRUE(cart);
    const CartFields& f = c.fields;
    EXPECT_EQ(cart->version, f.version);
    EXPECT_EQ(cart->title, f.title);
    EXPECT_EQ(cart->artist, f.artist);
    EXPECT_EQ(cart->cutId, f.cutId);
    EXPECT_EQ(cart->clientId, f.clientId);
    EXPECT_EQ(cart->category, f.category);
    EXPECT_EQ(cart->classification, f.classification);
    EXPECT_EQ(cart->outCue, f.outCue);
    EXPECT_EQ(cart->startDate, f.startDate);
    EXPECT_EQ(cart->startTime, f.startTime);
    EXPECT_EQ(cart->endDate, f.endDate);
    EXPECT_EQ(cart->endTime, f.endTime);
    EXPECT_EQ(cart->producerAppId, f.appId);
    EXPECT_EQ(cart->producerAppVersion, f.appVersion);
    EXPECT_EQ(cart->userDef, f.userDef);
    EXPECT_EQ(cart->levelReference, c.level);
    // Compares all eight slots, so the unused ones must read as an empty usage and 0 too.
    for (size_t i = 0; i < 8; ++i) {
      auto t = i < f.timers.size() ? f.timers[i] : std::pair<std::string, uint32_t>{"", 0};
      EXPECT_EQ(cart->postTimers[i].usage, t.first) << i;
      EXPECT_EQ(cart->postTimers[i].value, t.second) << i;
    }
    EXPECT_EQ(cart->url, c.url);
    EXPECT_EQ(cart->tagText, c.tagText);
  }
}

TEST(CartChunk, TextsFillingTheirFieldsAndTheShortestChunk) {
  CartFields f;
  f.title = std::string(70, 't');  // 64 bytes without a NUL
  f.timers = {{"INT1", 7}};
  std::optional<CartChunk> cart = vlm::wave::ParseCart(CartData(f));
  ASSERT_TRUE(cart);
  EXPECT_EQ(cart->title, std::string(64, 't'));
  // The artist begins right after the 64 title bytes with no NUL between, so both checks together
  // show that the title stops at its field's width.
  EXPECT_EQ(cart->artist, "Voice Over");
  EXPECT_EQ(cart->postTimers[0].usage, "INT1");
  EXPECT_TRUE(vlm::wave::ParseCart(Bytes{'0', '1', '0', '1'}));
  // The four version bytes are enough for a chunk to be accepted; three are not.
  EXPECT_FALSE(vlm::wave::ParseCart(Bytes{'0', '1', '0'}));
}

// The data of the file's first chunk of the id inside its RIFF chunk.
Bytes ChunkData(const Bytes& file, const char (&id)[5]) {
  // The result is empty both for a file without a WAVE form and for one without the chunk, so a
  // caller cannot tell the two apart.
  vlm::MemoryBytes bytes(file);
  vlm::ChunkInfo riff, ck;
  if (!vlm::FindRiffForm(bytes, vlm::FourCC("WAVE"), &riff)) return {};
  vlm::ChunkWalk walk(bytes, riff);
  // The walk stays within the RIFF chunk found above and stops at the first match; later chunks of
  // the same id are not looked at.
  while (walk.Next(&ck))
    if (ck.id == vlm::FourCC(id)) return Bytes(file.begin() + (long)ck.dataOffset, file.begin() + (long)ck.dataEnd());
  return {};
}

TEST(BextChunk, WhatFfmpegWritesReadsAsFfprobeReadsIt) {
  // ffmpeg -write_bext 1 with the bext metadata (make_fixtures.sh).
  const Bytes file = ReadFile(FixturePath("wave/bext_ffmpeg.wav"));
  std::optional<BextChunk> b = vlm::wave::ParseBext(ChunkData(file, "bext"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->version, 1);
  EXPECT_EQ(b->description, "Interview take 2");
  EXPECT_EQ(b->originator, "Field Recorder");
  EXPECT_EQ(b->originatorReference, "FR0001");
  EXPECT_EQ(b->originationDate, "2021-03-04");
  EXPECT_EQ(b->originationTime, "10:20:30");
  // This is 2 * 2^32 + 1, so the high half is 2 and the low half 1: halves that are swapped or
  // dropped give another number.
  EXPECT_EQ(b->timeReference, 8589934593u);
  // ffprobe gives the 32 bytes of a basic UMID; the other 32 are zero.
  EXPECT_EQ(vlm::wave::UmidHex(*b),
            "060A2B340101010501010D43130000007FFFFFFFFFFFFFFF0000000000000000" + std::string(64, '0'));
  EXPECT_EQ(b->codingHistory, "A=PCM,F=8000,W=8,M=mono,T=ffmpeg");
  // A version 1 chunk has no loudness values, so the text is empty rather than "0.00".
  EXPECT_EQ(vlm::wave::LoudnessText(b->loudnessValue), "");
  // Reads the same file through the whole wave reader, where the year comes from the origination
  // date.
  vlm::AudioState s;
  ReadWave(FixturePath("wave/bext_ffmpeg.wav"), s);
  EXPECT_EQ(s.infoYear, 2021);
  EXPECT_EQ(s.Samples, 400);
}

using BextInWaveTest = WaveFileTest;

TEST_F(BextInWaveTest, TheOriginationDateGivesTheYearOnlyWhenNoOtherTagDoes) {
  const Bytes bext = Chunk("bext", BextData(BextFields{}));
  Bytes cut = Wave({PcmFmt(1, 8000, 8), DataChunk(8), bext});
  // The bext chunk is last here, so the 200 bytes come off its end while its header still claims
  // 631 bytes of data. More than 400 remain, and the date at offsets 320 to 329 is among them.
  cut.resize(cut.size() - 200);
  struct Case {
    const char* what;
    Bytes file;
    LONG year;
  };
  // ICRD wins although it stands behind the bext chunk. The bext chunk of 20 bytes is too short to
  // parse, yet it is the one that counts: the good one after it is not tried, and the year is 0.
  const Case cases[] = {
      {"bext alone", Wave({PcmFmt(1, 8000, 8), bext, DataChunk(8)}), 2024},
      {"INFO ICRD first", Wave({PcmFmt(1, 8000, 8), bext, List("INFO", {Chunk("ICRD", ZText("1999"))}),
                                DataChunk(8)}),
       1999},
      {"the first bext chunk counts",
       Wave({PcmFmt(1, 8000, 8), Chunk("bext", Bytes(20)), bext, DataChunk(8)}), 0},
      {"a bext chunk cut by the end of the file, its date within what is left", cut, 2024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Read(c.file);
    EXPECT_EQ(state.Type, TYPE_WAV);
    EXPECT_EQ(state.infoYear, c.year);
  }
}

TEST_F(BextInWaveTest, BextAndCartFieldsAreKeysOfThePropertyMap) {
  BextFields bext;
  bext.umid = Umid();
  bext.timeReference = 0x123456789ull;
  CartFields cart;
  // Two timers share a usage, so they become one key with both values in slot order. The usage is
  // upper-cased in the key: SEGs is found as CART:TIMER:SEGS.
  cart.timers = {{"SEGs", 12000}, {"INT1", 441000}, {"SEGs", 13000}};
  Read(Wave({PcmFmt(1, 8000, 8), Chunk("bext", BextData(bext)), Chunk("cart", CartData(cart)), DataChunk(8)}));
  ASSERT_EQ(state.Type, TYPE_WAV);
  // Numbers appear as decimal text: the time reference 0x123456789 is 4886718345, and the level
  // keeps its sign.
  const std::pair<const char*, vlm::TagValues> expected[] = {
      {"BEXT:DESCRIPTION", {"Take 3"}},
      {"BEXT:ORIGINATOR", {"Recorder"}},
      {"BEXT:ORIGINATORREFERENCE", {"REF-0042"}},
      {"BEXT:ORIGINATIONDATE", {"2024-05-06"}},
      {"BEXT:ORIGINATIONTIME", {"07:08:09"}},
      {"BEXT:TIMEREFERENCE", {"4886718345"}},
      {"BEXT:VERSION", {"2"}},
      {"BEXT:LOUDNESSVALUE", {"-23.00"}},
      {"BEXT:LOUDNESSRANGE", {"5.12"}},
      {"BEXT:MAXTRUEPEAKLEVEL", {"-1.05"}},
      {"BEXT:MAXMOMENTARYLOUDNESS", {"-18.01"}},
      {"BEXT:MAXSHORTTERMLOUDNESS", {"-20.99"}},
      {"BEXT:CODINGHISTORY", {"A=PCM,F=48000,W=24,M=stereo\r\n"}},
      {"CART:VERSION", {"0101"}},
      {"CART:TITLE", {"Station Jingle"}},
      {"CART:ARTIST", {"Voice Over"}},
      {"CART:CUTID", {"C123"}},
      {"CART:CLIENTID", {"CL9"}},
      {"CART:CATEGORY", {"JNG"}},
      {"CART:CLASSIFICATION", {"Promo"}},
      {"CART:OUTCUE", {"fade"}},
      {"CART:STARTDATE", {"2024-01-01"}},
      {"CART:STARTTIME", {"00:00:00"}},
      {"CART:ENDDATE", {"2024-12-31"}},
      {"CART:ENDTIME", {"23:59:59"}},
      {"CART:PRODUCERAPPID", {"Automation"}},
      {"CART:PRODUCERAPPVERSION", {"4.2"}},
      {"CART:USERDEF", {"user"}},
      {"CART:LEVELREFERENCE", {"-3276"}},
      {"CART:URL", {"http://example.invalid/cut/C123"}},
      {"CART:TAGTEXT", {"<tag>text</tag>"}},
      {"CART:TIMER:SEGS", {"12000", "13000"}},
      {"CART:TIMER:INT1", {"441000"}},
  };
  for (const auto& [key, values] : expected) {
    const vlm::TagValues* got = state.tags.Find(key);
    // ASSERT, because a missing key gives a null pointer that the next line would dereference.
    ASSERT_TRUE(got) << key;
    EXPECT_EQ(*got, values) << key;
  }
  const vlm::TagValues* umid = state.tags.Find("BEXT:UMID");
  ASSERT_TRUE(umid);
  // Compared with the parser's own hex text for the same bytes, whose digits the UMID test above
  // checks.
  EXPECT_EQ(umid->at(0), vlm::wave::UmidHex(*vlm::wave::ParseBext(BextData(bext))));
}

}  // namespace
