// The reader: stream information and comments of streams made here.
#include <gtest/gtest.h>

#include "ogg/ogg_format.h"
#include "ogg/vorbis_stream_maker.h"
#include "support/test_support.h"
#include "vlm/codepage.h"
#include "vlm/muldiv.h"

namespace vlm {
namespace {

using vlmtest::Bytes;
using vlmtest::StreamOptions;
using vlmtest::TempDir;

// Runs the reader in its constructor, so a test only has to inspect the state afterwards. Type is
// set to TYPE_OGG first because the reader takes it back to TYPE_NONE for a file it refuses;
// without that start value a refusal could not be told from a state never touched.
struct ReadResult {
  AudioState state;
  explicit ReadResult(const std::string& path) {
    state.Type = TYPE_OGG;
    ReadOggVorbisFile(state, vlmtest::FileOnDisk(path), FileName{nullptr, path});
  }
  // Tag texts are held as wide strings; converting them lets the checks compare with plain UTF-8
  // literals.
  std::string utf8(const TagText& t) const { return WideToUtf8(t.view()); }
};

// The file lives in the caller's directory, so the TempDir has to outlive every use of the
// returned path.
std::string WriteStream(const TempDir& dir, const Bytes& bytes) {
  std::string path = dir.File("song.ogg");
  vlmtest::WriteFile(path, bytes);
  return path;
}

// The first fields shape the stream that is made, the last two are what the reader must say about
// it. The nominal rate is in bits per second and the expected one in kilobits, so 128000 goes in
// and 128 comes out.
struct FormatCase {
  const char* name;
  int channels;
  long rate;
  long nominal;
  // Tells the maker to leave the nominal rate unset; the reader then reports 0 both as a number
  // and in the description.
  bool unsetNominal;
  long samples;
  LONG bitrate;
  // The whole text, trailing space included. Any channel count other than one reads "Stereo" in
  // these cases, six channels among them.
  const char* description;
};

class OggReaderFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(OggReaderFormat, FillsEveryInformationField) {
  const FormatCase& c = GetParam();
  StreamOptions o;
  o.channels = c.channels;
  o.rate = c.rate;
  o.nominalBitrate = c.nominal;
  o.unsetNominal = c.unsetNominal;
  o.samples = c.samples;
  TempDir dir;
  // Kept in memory because Size must equal the length of the whole file, not just of its audio.
  Bytes bytes = vlmtest::MakeVorbisStream(o);
  ReadResult r(WriteStream(dir, bytes));
  const AudioState& s = r.state;
  EXPECT_EQ(s.Type, TYPE_OGG);
  EXPECT_EQ(s.FormatTag, 1);
  EXPECT_EQ(s.Frequency, c.rate);
  EXPECT_EQ(s.Channels, c.channels);
  EXPECT_EQ(s.Bitrate, c.bitrate);
  EXPECT_EQ(s.BitsPerSample, 16);
  EXPECT_EQ(s.Samples, c.samples);
  // Milliseconds from the sample count: 24000 samples at 48000 Hz are 500.
  EXPECT_EQ(s.Duration, MulDiv(1000, (int32_t)c.samples, (int32_t)c.rate));
  EXPECT_EQ(s.Size, (LONG)bytes.size());
  EXPECT_STREQ(s.FormatString, c.description);
  // No genre number is taken from the stream: the same 12 is left in a file that is refused.
  EXPECT_EQ(s.infoGenre, 12);
}

// Each name becomes part of a test name, so it must be unique and made of letters, digits or
// underscores. The third stream has 22050 + 123 = 22173 samples, so a count rounded to whole
// seconds or blocks would show.
INSTANTIATE_TEST_SUITE_P(
    Streams, OggReaderFormat,
    testing::Values(
        FormatCase{"Mono128k", 1, 44100, 128000, false, 44100, 128, "Ogg Vorbis 44100 Hz; Mono; 128 Kbps; "},
        FormatCase{"SixChannels", 6, 48000, 256000, false, 24000, 256, "Ogg Vorbis 48000 Hz; Stereo; 256 Kbps; "},
        FormatCase{"StereoUnsetNominal", 2, 22050, 0, true, 22050 + 123, 0, "Ogg Vorbis 22050 Hz; Stereo; 0 Kbps; "},
        FormatCase{"ShortStream", 2, 44100, 96000, false, 100, 96, "Ogg Vorbis 44100 Hz; Stereo; 96 Kbps; "}),
    [](const testing::TestParamInfo<FormatCase>& i) { return std::string(i.param.name); });

// Rate, channels, bitrate and comments come from the first link, while the samples of both are
// added: 44177 + 11025 = 55202. The duration divides that sum by the first link's 44100 Hz, giving
// about 1252 ms, although the second link plays at 22050 Hz.
TEST(OggReader, ChainedFileTakesTheFirstLinkAndCountsBoth) {
  StreamOptions first;
  first.channels = 1;
  first.samples = 44100 + 77;
  first.serial = 1;
  StreamOptions second;
  second.channels = 2;
  second.rate = 22050;
  second.nominalBitrate = 64000;
  second.samples = 11025;
  // Links of a chained file need different serial numbers, as the serial is what tells their pages
  // apart.
  second.serial = 2;
  second.comments = {"ARTIST=second link"};
  first.comments = {"ARTIST=first link"};
  Bytes bytes = vlmtest::MakeVorbisStream(first);
  Bytes tail = vlmtest::MakeVorbisStream(second);
  // Chaining is plain concatenation of complete streams.
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  TempDir dir;
  ReadResult r(WriteStream(dir, bytes));
  EXPECT_EQ(r.state.Frequency, 44100);
  EXPECT_EQ(r.state.Channels, 1);
  EXPECT_EQ(r.state.Bitrate, 128);
  EXPECT_EQ(r.state.Samples, 44100 + 77 + 11025);
  EXPECT_EQ(r.state.Duration, MulDiv(1000, 44100 + 77 + 11025, 44100));
  EXPECT_EQ(r.utf8(r.state.infoArtist), "first link");
}

// Which comment fills which field, and how texts and numbers are read.
struct CommentCase {
  const char* name;
  std::vector<std::string> comments;
  // Cases look at different fields, so each brings its own checks instead of a list of expected
  // values.
  std::function<void(const ReadResult&)> check;
};

class OggReaderComments : public testing::TestWithParam<CommentCase> {};

TEST_P(OggReaderComments, MapsCommentsOntoTags) {
  // Pins the code page so that the fallback for invalid UTF-8 gives the same text on every
  // machine. The setting outlives the test, hence the call with 0 at the end; the checks use
  // EXPECT, which does not return early and skip it.
  SetAnsiCodePageForTesting(1252);
  StreamOptions o;
  o.samples = 2048;
  o.comments = GetParam().comments;
  TempDir dir;
  ReadResult r(WriteStream(dir, vlmtest::MakeVorbisStream(o)));
  GetParam().check(r);
  SetAnsiCodePageForTesting(0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OggReaderComments,
    testing::Values(
        CommentCase{"EveryTextKey",
                    {"ALBUM=al", "COPYRIGHT=co", "TITLE=ti", "ARTIST=ar", "GENRE=Rock", "COMMENT=cm", "COMPOSER=cp",
                     "ENCODEDBY=en", "URL=ur", "ORIGINALARTIST=oa"},
                    [](const ReadResult& r) {
                      // GENRE fills only the text field; the number stays 12 even for a genre name
                      // such as "Rock".
                      const AudioState& s = r.state;
                      EXPECT_EQ(r.utf8(s.infoAlbum), "al");
                      EXPECT_EQ(r.utf8(s.infoCopyright), "co");
                      EXPECT_EQ(r.utf8(s.infoTitle), "ti");
                      EXPECT_EQ(r.utf8(s.infoArtist), "ar");
                      EXPECT_EQ(r.utf8(s.infoGenreS), "Rock");
                      EXPECT_EQ(s.infoGenre, 12);
                      EXPECT_EQ(r.utf8(s.infoComments), "cm");
                      EXPECT_EQ(r.utf8(s.infoComposer), "cp");
                      EXPECT_EQ(r.utf8(s.infoEncodedBy), "en");
                      EXPECT_EQ(r.utf8(s.infoURL), "ur");
                      EXPECT_EQ(r.utf8(s.infoOriginalArtist), "oa");
                    }},
        CommentCase{"KeysInAnyCaseFirstWins",
                    {"artist=one", "Artist=two", "AlbumArtist=not the album", "tItLe=t"},
                    [](const ReadResult& r) {
                      // Keys match without regard to case, so "Artist=two" is a duplicate and
                      // loses to the earlier entry. The whole key has to match: "AlbumArtist" does
                      // not fill the album.
                      EXPECT_EQ(r.utf8(r.state.infoArtist), "one");
                      EXPECT_EQ(r.utf8(r.state.infoAlbum), "");
                      EXPECT_EQ(r.utf8(r.state.infoTitle), "t");
                    }},
        CommentCase{"DateAndTrackAreLeadingNumbers",
                    {"DATE=2003-05-01", "TRACKNUMBER=3/12"},
                    [](const ReadResult& r) {
                      // Reading stops at the first character that is no digit: "2003-05-01" gives
                      // 2003 and "3/12" gives 3.
                      EXPECT_EQ(r.state.infoYear, 2003);
                      EXPECT_EQ(r.state.infoTrack, 3);
                    }},
        CommentCase{"EmptyDateAndTrackTakeTheLow16Bits",
                    {"DATE=", "TRACKNUMBER=65539"},
                    [](const ReadResult& r) {
                      // An empty value counts as 0. 65539 is 65536 + 3, so its low 16 bits are 3.
                      EXPECT_EQ(r.state.infoYear, 0);
                      EXPECT_EQ(r.state.infoTrack, 3);
                    }},
        // A number past 32 bits is no track, rather than the low bits of its bound.
        CommentCase{"TrackPast32BitsIsNone",
                    {"TRACKNUMBER=4294967296"},
                    [](const ReadResult& r) { EXPECT_EQ(r.state.infoTrack, 0); }},
        CommentCase{"NonAsciiUtf8IsDecoded",
                    {"TITLE=Grüße aus Köln", "ARTIST=Чайковский", "ALBUM=日本語"},
                    [](const ReadResult& r) {
                      // Cyrillic and Japanese text cannot be expressed in code page 1252, so these
                      // pass only if the bytes were decoded as UTF-8.
                      EXPECT_EQ(r.utf8(r.state.infoTitle), "Grüße aus Köln");
                      EXPECT_EQ(r.utf8(r.state.infoArtist), "Чайковский");
                      EXPECT_EQ(r.utf8(r.state.infoAlbum), "日本語");
                    }},
        // Older writers stored the system code page; such bytes are no UTF-8.
        CommentCase{"InvalidUtf8FallsBackToTheCodePage",
                    {"TITLE=Caf\xe9 cr\xe8me"},
                    [](const ReadResult& r) { EXPECT_EQ(r.utf8(r.state.infoTitle), "Café crème"); }},
        CommentCase{"NoCommentsLeaveTheResetValues",
                    {},
                    [](const ReadResult& r) {
                      EXPECT_EQ(r.utf8(r.state.infoTitle), "");
                      EXPECT_EQ(r.state.infoYear, 0);
                      EXPECT_EQ(r.state.infoGenre, 12);
                    }}),
    [](const testing::TestParamInfo<CommentCase>& i) { return std::string(i.param.name); });

// Files that are not Ogg Vorbis end with the reset values and no type.
class OggReaderRejects : public testing::TestWithParam<std::pair<const char*, Bytes>> {};

TEST_P(OggReaderRejects, ResetsEverything) {
  TempDir dir;
  std::string path = WriteStream(dir, GetParam().second);
  // The state starts with stale values, so the checks below prove that the reader clears them and
  // does not merely leave fresh defaults alone.
  AudioState state;
  state.Type = TYPE_OGG;
  state.Size = 1234;
  state.infoTitle.AssignWide(u"stale");
  ReadOggVorbisFile(state, vlmtest::FileOnDisk(path), FileName{nullptr, path});
  EXPECT_EQ(state.Type, TYPE_NONE);
  EXPECT_EQ(state.Size, 0);
  EXPECT_EQ(state.Frequency, 0);
  EXPECT_STREQ(state.FormatString, "");
  EXPECT_EQ(state.infoGenre, 12);
  EXPECT_TRUE(state.infoTitle.view().empty());
  // The probe must agree with the reader about the same file.
  EXPECT_EQ(ProbeOggVorbisFile(vlmtest::FileOnDisk(path)), 0);
}

Bytes Truncated(size_t keep) {
  StreamOptions o;
  o.samples = 4096;
  Bytes b = vlmtest::MakeVorbisStream(o);
  // The minimum keeps resize from padding a shorter stream with zero bytes.
  b.resize(std::min(keep, b.size()));
  return b;
}

// A well-formed wave file without samples. The RIFF size of 36 is 4 for "WAVE", 8 + 16 for the
// format chunk and 8 for the empty data chunk; the format bytes are mere filler.
Bytes RiffWave() {
  Bytes b;
  vlmtest::PutBytes(b, "RIFF");
  vlmtest::PutLE32(b, 36);
  vlmtest::PutBytes(b, "WAVEfmt ");
  vlmtest::PutLE32(b, 16);
  for (int i = 0; i < 16; ++i) b.push_back(1);
  vlmtest::PutBytes(b, "data");
  vlmtest::PutLE32(b, 0);
  return b;
}

// 58 bytes are exactly the first page: a 27-byte page header, one segment length and the 30-byte
// identification packet. The comment and setup headers are then absent.
INSTANTIATE_TEST_SUITE_P(Files, OggReaderRejects,
                         testing::Values(std::make_pair("Empty", Bytes{}), std::make_pair("RiffWave", RiffWave()),
                                         std::make_pair("OnlyTheFirstPage", Truncated(58)),
                                         std::make_pair("CutInTheHeaders", Truncated(400))),
                         [](const auto& i) { return std::string(i.param.first); });

// A file that cannot be opened gets the same 0 as one of another format.
TEST(OggProbe, AnswersForVorbisAndMissingFiles) {
  TempDir dir;
  std::string path = WriteStream(dir, vlmtest::MakeVorbisStream(StreamOptions{}));
  EXPECT_EQ(ProbeOggVorbisFile(vlmtest::FileOnDisk(path)), 1);
  EXPECT_EQ(ProbeOggVorbisFile(vlmtest::FileOnDisk(dir.File("missing.ogg"))), 0);
}

// Here the type is not given beforehand: the object has to find out by itself that the file is Ogg
// Vorbis.
TEST(OggReader, ThroughTheObject) {
  TempDir dir;
  StreamOptions o;
  o.comments = {"TITLE=Über"};
  std::string path = WriteStream(dir, vlmtest::MakeVorbisStream(o));
  auto obj = vlmtest::NewObject();
  ASSERT_EQ(obj->GetAudioInformation(vlmtest::B(path).get()), S_OK);
  SHORT type = 0;
  obj->get_Type(&type);
  EXPECT_EQ(type, TYPE_OGG);
  BSTR title = nullptr;
  obj->get_infoTitle(&title);
  EXPECT_EQ(vlmtest::Take(title), "Über");
  VARIANT_BOOL yes = 0;
  obj->IsOggVorbisFile(vlmtest::B(path).get(), &yes);
  // VARIANT_TRUE is -1, so comparing with 1 or true would fail.
  EXPECT_EQ(yes, VARIANT_TRUE);
}

}  // namespace
}  // namespace vlm
