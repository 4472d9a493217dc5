// The MPEG handler end to end through the component: information fields, the
// format description, the chosen tag in both directions.
#include <gtest/gtest.h>

#include "mpeg/mpeg_streams.h"
#include "mpeg/object_fields.h"
#include "support/test_support.h"

using namespace mpegtest;
using vlmtest::B;
using vlmtest::Take;

namespace {

// One reading of a file's information properties, gathered so a test can compare plain values.
struct Info {
  LONG frequency, bitrate, duration, size, samples, channels, bits, formatTag;
  std::string description;
  SHORT type;
};

// The analysis has to run before the getters, since they report what it left in the object. A
// failed analysis is recorded but does not stop the reading, so the comparisons that follow still
// show which fields are off.
Info Get(ISonometa2* o, const std::string& path) {
  EXPECT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  // Zeroing the struct first gives a number that its getter leaves unwritten a known value, not a
  // random one.
  Info i{};
  o->get_Frequency(&i.frequency);
  o->get_Bitrate(&i.bitrate);
  o->get_Duration(&i.duration);
  o->get_Size(&i.size);
  o->get_Samples(&i.samples);
  o->get_Channels(&i.channels);
  o->get_BitsPerSample(&i.bits);
  o->get_FormatTag(&i.formatTag);
  BSTR d = nullptr;
  o->get_FormatString(&d);
  i.description = Take(d);
  o->get_Type(&i.type);
  return i;
}

TEST(MpegHandler, InformationAndDescription) {
  const uint32_t at320 = WithRateIndex(kMpeg1L3_128, 14);
  const uint32_t at32 = WithRateIndex(kMpeg1L3_128, 1);
  const uint32_t mpeg25At8k = 0xFFE39AC4;  // 8000 Hz, 80 kbit/s, mono
  struct {
    const char* name;
    Bytes bytes;
    bool fast;
    LONG frequency, channels, samples, duration, bitrate;
    std::string description;
  } cases[] = {
      // Without an information frame the fast read estimates 2398 frames from
      // the size; the walk counts the 2399 headers (the last frame cut off).
      {"constant MPEG-1 layer III, estimated", FramesFilling(kMpeg1L3_128, 1000000), true, 44100, 2, 2762496, 62642,
       128000, "MPEG 1.0 layer-3: 44,100 kHz Joint Stereo;  128 Kbps;"},
      {"constant MPEG-1 layer III, walked", FramesFilling(kMpeg1L3_128, 1000000), false, 44100, 2, 2399 * 1152,
       62668, 128000, "MPEG 1.0 layer-3: 44,100 kHz Joint Stereo;  128 Kbps;"},
      {"variable rate", Join({Frames(at32, 100), Frames(at320, 100), Frames(kMpeg1L3_128, 2)}), false, 44100, 2,
       202 * 1152, 0, 176000, "MPEG 1.0 layer-3: 44,100 kHz Joint Stereo;  32-320 Kbps;  VBR"},
      {"MPEG-2 mono", Frames(kMpeg2L3_80, 400), false, 22050, 1, 400 * 576, 10449, 80000,
       "MPEG 2.0 layer-3: 22,050 kHz Mono;  80 Kbps;"},
      {"MPEG 2.5 at 8000 Hz", Frames(mpeg25At8k, 400), true, 8000, 1, 400 * 576, 28800, 80000,
       "MPEG 3.0 layer-3: 8,000 kHz Mono;  80 Kbps;"},
      {"layer II stereo", Frames(kMpeg1L2_160, 100), true, 44100, 2, 115200, 2612, 160000,
       "MPEG 1.0 layer-2: 44,100 kHz Stereo;  160 Kbps;"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    vlmtest::TempDir dir;
    std::string path = dir.File("a.mp3");
    vlmtest::WriteFile(path, c.bytes);
    auto o = vlmtest::NewObject();
    o->put_mp3FastAnalysis(c.fast ? VARIANT_TRUE : VARIANT_FALSE);
    Info i = Get(o.get(), path);
    EXPECT_EQ(i.type, TYPE_MPEG);
    EXPECT_EQ(i.frequency, c.frequency);
    EXPECT_EQ(i.channels, c.channels);
    EXPECT_EQ(i.bits, 16);
    EXPECT_EQ(i.formatTag, 0);
    EXPECT_EQ(i.samples, c.samples);
    if (c.duration) {
      EXPECT_EQ(i.duration, c.duration);
    }
    EXPECT_EQ(i.duration, (LONG)((1000LL * i.samples + i.frequency / 2) / i.frequency));
    EXPECT_EQ(i.bitrate, c.bitrate);
    EXPECT_EQ(i.size, (LONG)c.bytes.size());
    EXPECT_EQ(i.description, c.description);
  }
}

// The filler 0x33 holds no sync bits, so no frame is found. The size is still reported, 5000 + 128
// = 5128, but the well-formed ID3v1 tag at the end is not: title, track and year stay empty and
// the genre stays at its reset value, 12.
TEST(MpegHandler, NoFramesKeepsTheResetValuesButSize) {
  vlmtest::TempDir dir;
  std::string path = dir.File("a.mp3");
  vlmtest::WriteFile(path, Join({Bytes(5000, 0x33), Id3v1("T", "A", "B", "1999", "C", 1, 2)}));
  auto o = vlmtest::NewObject();
  Info i = Get(o.get(), path);
  EXPECT_EQ(i.size, 5128);
  EXPECT_EQ(i.frequency, 0);
  EXPECT_EQ(i.description, "");
  EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoTitle), "");
  EXPECT_EQ(Numbers(o.get()), (TagNumbers{12, 0, 0}));
}

// A file with both tags, read with each tag version, and files with only one.
TEST(MpegHandler, ReadsOnlyTheChosenTag) {
  Bytes audio = Frames(kMpeg1L3_128, 40);
  Bytes v1 = Id3v1("V1 title", "V1 artist", "V1 album", "1999", "V1 comment", 4, 17);
  Bytes v1NoGenre = Id3v1("V1 title", "", "", "1999", "", 0, 255);
  // Each text body opens with an encoding byte, 1 for UTF-16 and 0 for 8-bit text. The explicit
  // string lengths keep that leading zero, which would otherwise end the literal. "\0" and "5/12"
  // are separate literals because "\05" would be read as one octal escape. No year frame is
  // present, so the version 2 row expects year 0.
  Bytes v2 = Id3v2Tag(Join({Id3v2Frame("TIT2", Join({Bytes{1}, Utf16(u"V2 \u00E9t\u00E9")})),
                            Id3v2Frame("TCON", Latin(std::string("\0Pop", 4))),
                            Id3v2Frame("TRCK", Latin(std::string("\0" "5/12", 5))),
                            Id3v2Frame("TCOM", Latin(std::string("\0Comp", 5)))}),
                      100);
  struct {
    const char* name;
    Bytes file;
    SHORT version;
    std::string title, genreText, composer;
    SHORT genre, track;
    LONG year;
  } cases[] = {
      {"both, version 1", Join({v2, audio, v1}), 1, "V1 title", "", "", 17, 4, 1999},
      {"both, version 2", Join({v2, audio, v1}), 2, "V2 \xC3\xA9t\xC3\xA9", "Pop", "Comp", 13, 5, 0},
      {"only ID3v2, version 1", Join({v2, audio}), 1, "", "", "", 12, 0, 0},
      {"only ID3v1, version 2", Join({audio, v1}), 2, "", "", "", 12, 0, 0},
      {"ID3v1 genre 255", Join({audio, v1NoGenre}), 1, "V1 title", "", "", 12, 0, 1999},
      {"no tag", audio, 1, "", "", "", 12, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    vlmtest::TempDir dir;
    std::string path = dir.File("a.mp3");
    vlmtest::WriteFile(path, c.file);
    auto o = vlmtest::NewObject();
    // The version picks the tag to read, so it is set before the analysis. There is no falling
    // back: a file holding only the other tag yields the same reset values as one without tags.
    o->put_mp3TagInfoVersion(c.version);
    Get(o.get(), path);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoTitle), c.title);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoComposer), c.composer);
    EXPECT_EQ(Numbers(o.get()), (TagNumbers{c.genre, c.track, c.year}));
    // The rows where an ID3v1 tag was really read are recognised by their title and expect null; a
    // row whose chosen tag is absent expects an empty string instead.
    std::string genreText = Text(o.get(), &ISonometa2::get_infoGenreS);
    // ID3v1 has no genre text: the field is null.
    if (c.version == 1 && c.title == "V1 title") EXPECT_EQ(genreText, "<null>");
    else EXPECT_EQ(genreText, c.genreText);
  }
}

// Writes through one object and reads through a second, so the values compared must have come from
// the file and not from fields still held in memory.
TEST(MpegHandler, WritesTheChosenTagAndReadsItBack) {
  Bytes audio = Frames(kMpeg1L3_128, 40);
  for (SHORT version : {1, 2}) {
    SCOPED_TRACE(version);
    vlmtest::TempDir dir;
    std::string path = dir.File("a.mp3");
    vlmtest::WriteFile(path, audio);
    auto o = vlmtest::NewObject();
    o->put_mp3TagInfoVersion(version);
    o->put_infoTitle(B("T\xC3\xADtulo \xE2\x98\x83").get());  // a snowman only ID3v2 can keep
    o->put_infoArtist(B("Artist").get());
    o->put_infoGenre(17);
    o->put_infoGenreS(B("Rock").get());
    o->put_infoYear(2020);
    o->put_infoTrack(9);
    EXPECT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
    Bytes written = vlmtest::ReadFile(path);
    if (version == 1) {
      // Only the last 128 bytes change.
      ASSERT_EQ(written.size(), audio.size() + 128);
      // The size assertion above stops the test first if the file came out shorter, which keeps
      // this iterator range valid.
      EXPECT_EQ(Bytes(written.begin(), written.begin() + (long)audio.size()), audio);
    } else {
      // An ID3v2 tag goes in front and its length is not fixed here, so the audio is compared from
      // the end of the file backwards.
      EXPECT_EQ(Bytes(written.end() - (long)audio.size(), written.end()), audio);
    }
    auto r = vlmtest::NewObject();
    r->put_mp3TagInfoVersion(version);
    Info i = Get(r.get(), path);
    EXPECT_EQ(i.frequency, 44100);
    EXPECT_EQ(i.size, (LONG)written.size());
    // The accented letter survives in both versions, while the snowman comes back from ID3v1 as a
    // question mark.
    EXPECT_EQ(Text(r.get(), &ISonometa2::get_infoTitle), version == 1 ? "T\xC3\xADtulo ?" : "T\xC3\xADtulo \xE2\x98\x83");
    EXPECT_EQ(Text(r.get(), &ISonometa2::get_infoArtist), "Artist");
    EXPECT_EQ(Numbers(r.get()), (TagNumbers{17, 9, 2020}));
  }
}

TEST(MpegHandler, EmptyFieldsRemoveTheId3v1Tag) {
  Bytes audio = Frames(kMpeg1L3_128, 40);
  vlmtest::TempDir dir;
  std::string path = dir.File("a.mp3");
  vlmtest::WriteFile(path, Join({audio, Id3v1("T", "", "", "", "", 0, 3)}));
  auto o = vlmtest::NewObject();
  Get(o.get(), path);
  // The file is read first, then every field the tag could hold is cleared, so nothing is left
  // worth writing.
  for (auto put : {&ISonometa2::put_infoTitle, &ISonometa2::put_infoArtist, &ISonometa2::put_infoAlbum,
                   &ISonometa2::put_infoComments})
    (o.get()->*put)(B("").get());
  // For the genre, 12 counts as unset, the same value a reset object reports; 0 would be a genre
  // of its own.
  o->put_infoGenre(12);
  o->put_infoYear(0);
  o->put_infoTrack(0);
  o->SetAudioInformation(B(path).get());
  // The file must shrink back to the bare audio, with no blank 128-byte block left behind.
  EXPECT_EQ(vlmtest::ReadFile(path), audio);
}

TEST(MpegHandler, TypeQueries) {
  vlmtest::TempDir dir;
  struct {
    const char* name;
    Bytes bytes;
    bool mp3, mp2;
  } cases[] = {
      {"layer III", Frames(kMpeg1L3_128, 40), true, false},
      {"layer II", Frames(kMpeg1L2_160, 40), false, true},
      {"layer I", Frames(kMpeg1L1_288, 40), false, false},
      {"too short", Frames(kMpeg1L3_128, 5), false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.File("q.mp3");
    vlmtest::WriteFile(path, c.bytes);
    auto o = vlmtest::NewObject();
    VARIANT_BOOL mp3 = 0, mp2 = 0, audio = 0;
    o->IsMP3File(B(path).get(), &mp3);
    o->IsMP2File(B(path).get(), &mp2);
    o->IsAudioFile(B(path).get(), &audio);
    // VARIANT_TRUE is -1, so the answers are compared with zero and not with 1.
    EXPECT_EQ(mp3 != 0, c.mp3);
    EXPECT_EQ(mp2 != 0, c.mp2);
    EXPECT_EQ(audio != 0, c.mp3 || c.mp2);
  }
}

}  // namespace
