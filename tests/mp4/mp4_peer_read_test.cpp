// MP4 files made by ffmpeg (AAC and ALAC, with and without faststart,
// fragmented, with chapters from an ffmetadata file, with a cover) and
// tagged by mutagen, read through the component and compared with mutagen
// and ffprobe: figures from the media header, tags, chapters as cue points.
#include <gtest/gtest.h>

#include <fstream>

#include "support/peer_tools.h"
#include "support/reported_fields.h"
#include "support/test_support.h"

namespace {

using vlmtest::Make;
using vlmtest::Quote;

// The chapters meet at 400 ms and the second ends with the 1.37 s tone. The umlauts and the ß show
// whether text survives as UTF-8 in tags and chapter titles alike.
constexpr const char* kMetadata =
    ";FFMETADATA1\ntitle=Grüße\nartist=Ärzte\nalbum=Platte\ndate=2001-02-03\ntrack=5/9\ngenre=Jazz\n"
    "comment=Notes\ncomposer=Someone\ncopyright=(c) 2001\n"
    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=400\ntitle=Anfang\n"
    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=400\nEND=1370\ntitle=Schluß\n";

// codec and flags go into the ffmpeg command unquoted, so each can hold several options. Their
// text also steers the checks: "frag" in flags skips the comparison of length, bitrate and sample
// width with mutagen, and a codec without "aac" skips the bitrate.
struct Case {
  const char* name;
  const char* codec;  // ffmpeg's options for the audio
  const char* flags;  // further output options
  int rate, channels;
  bool chapters;
  const char* formatString;  // its beginning
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"aac", "-c:a aac -b:a 64k", "", 44100, 2, true, "MPEG-4 AAC LC 44,100 Hz; Stereo; "},
    {"aac_faststart", "-c:a aac -b:a 64k", "-movflags faststart", 48000, 1, true, "MPEG-4 AAC LC 48,000 Hz; Mono; "},
    {"aac_fragmented", "-c:a aac", "-movflags frag_keyframe+empty_moov", 22050, 2, false, "MPEG-4 AAC LC 22,050 Hz"},
    {"alac", "-c:a alac -sample_fmt s16p", "", 44100, 2, true, "ALAC 44,100 Hz, 16 Bit, Stereo"},
    {"alac_24", "-c:a alac -sample_fmt s32p", "-movflags faststart", 96000, 1, false, "ALAC 96,000 Hz, 24 Bit, Mono"},
    {"aac_cover", "-c:a aac", "-map 2 -c:v copy -disposition:v attached_pic", 32000, 2, true, "MPEG-4 AAC LC 32,000 Hz"},
};

class Mp4PeerFiles : public ::testing::TestWithParam<Case> {};

TEST_P(Mp4PeerFiles, ReadAsPeersReportThem) {
  const Case& c = GetParam();
  vlmtest::TempDir dir;
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // ffmpeg opens it.
  std::ofstream(dir.File("meta.txt")) << kMetadata;
  const std::string path = dir.File("out.m4a");
  // The picture is made for every case because the next command always names it as an input; only
  // aac_cover maps it into the file.
  Make("ffmpeg -v error -f lavfi -i color=c=red:s=16x16:d=1 -frames:v 1 -c:v png -f image2 " +
       Quote(dir.File("cover.png")));
  // Input 0 is the tone, 1 the metadata and 2 the cover, and the -map options count on that order.
  // -map_chapters -1 is needed where no chapters are wanted, since ffmpeg otherwise copies them
  // from an input that has some.
  Make("ffmpeg -v error -f lavfi -i sine=frequency=300:duration=1.37:sample_rate=" + std::to_string(c.rate) +
       " -i " + Quote(dir.File("meta.txt")) + " -i " + Quote(dir.File("cover.png")) + " -map 0:a -map_metadata 1" +
       (c.chapters ? " -map_chapters 1" : " -map_chapters -1") + " -ac " + std::to_string(c.channels) + " " +
       c.codec + " " + c.flags + " " + Quote(path));
  vlmtest::Reported r = vlmtest::ReadThroughObject(path);
  EXPECT_EQ(r.type, TYPE_MP4);
  EXPECT_EQ(r.frequency, c.rate);
  EXPECT_EQ(r.channels, c.channels);
  // rfind from position 0 can only match at the start, so 0 means that the string begins with the
  // expected text.
  EXPECT_EQ(r.formatString.rfind(c.formatString, 0), 0u) << r.formatString;

  auto probe = vlmtest::Ffprobe(path);
  EXPECT_EQ(r.frequency, std::stol(probe["stream.sample_rate"]));
  EXPECT_EQ(r.channels, std::stol(probe["stream.channels"]));
  // The media header's length, which mutagen reports (ffprobe takes the edit
  // list off it); for a fragmented file the fragments' length, which ffprobe gives.
  long mediaSamples =
      std::stol(vlmtest::Output("ffprobe -v error -select_streams a:0 -show_entries stream=duration_ts "
                                "-of default=nw=1:nk=1 -ignore_editlist 1 " + Quote(path)));
  EXPECT_EQ(r.samples, mediaSamples);
  // Adding half the rate before dividing rounds to the nearest millisecond: 31744 samples at 22050
  // Hz are 1439.6 ms and give 1440.
  EXPECT_EQ(r.duration, (LONG)((mediaSamples * 1000 + c.rate / 2) / c.rate));
  // With empty_moov the media header is written before any length is known, so mutagen is not
  // asked about the fragmented file.
  if (std::string(c.flags).find("frag") == std::string::npos) {
    long mutagenMs = std::stol(vlmtest::Mutagen(path, "print(round(f.info.length * 1000))\n"));
    // Python rounds a floating-point length, and halves to even, so a difference of one
    // millisecond is allowed.
    EXPECT_NEAR(r.duration, mutagenMs, 1);
    if (std::string(c.codec).find("aac") != std::string::npos) {
      EXPECT_EQ(r.bitrate, std::stol(vlmtest::Mutagen(path, "print(f.info.bitrate)\n")));
    }
    EXPECT_EQ(r.bitsPerSample, std::stol(vlmtest::Mutagen(path, "print(f.info.bits_per_sample)\n")));
  }

  // k[1:] drops the © sign from the printed key, but also the first letter of cprt, which
  // therefore arrives as "prt". A missing tag prints as empty text. trkn holds pairs of number and
  // total, of which the number is printed.
  auto tags = vlmtest::KeyValues(vlmtest::Mutagen(
      path, "for k in ['\\xa9nam','\\xa9ART','\\xa9alb','\\xa9cmt','\\xa9wrt','cprt','\\xa9gen','\\xa9day']:\n"
            "    print(k[1:] + '=' + str(f.tags.get(k, [''])[0]))\n"
            "print('trkn=' + str(f.tags.get('trkn', [(0, 0)])[0][0]))\n"));
  EXPECT_EQ(r.title, tags["nam"]);
  EXPECT_EQ(r.artist, tags["ART"]);
  EXPECT_EQ(r.album, tags["alb"]);
  EXPECT_EQ(r.comments, tags["cmt"]);
  EXPECT_EQ(r.composer, tags["wrt"]);
  EXPECT_EQ(r.copyright, tags["prt"]);
  EXPECT_EQ(r.genreS, tags["gen"]);
  // atol stops at the first character that is no digit, so "2001-02-03" gives 2001.
  EXPECT_EQ(r.year, std::atol(tags["day"].c_str()));
  EXPECT_EQ(r.track, std::atoi(tags["trkn"].c_str()));
  // The literal values catch the case in which the component and mutagen agree only because both
  // found nothing.
  EXPECT_EQ(r.title, "Grüße");
  EXPECT_EQ(r.track, 5);
  EXPECT_EQ(r.genre, 8);  // Jazz

  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(vlmtest::B(path).get()), S_OK);
  // Starts at -1 so that a getter that leaves the variable alone cannot pass for a count of 0.
  LONG cues = -1;
  o->get_cueCount(&cues);
  if (!c.chapters) {
    EXPECT_EQ(cues, 0);
    return;
  }
  // ffprobe's chapters: start in seconds and title, at the audio's rate.
  auto chapters = vlmtest::Output("ffprobe -v error -show_chapters -of csv=p=0 -show_entries "
                                  "chapter=start_time:chapter_tags=title " + Quote(path));
  // Pins what ffmpeg really stored, since the cue positions expected below are worked out from
  // these start times.
  EXPECT_EQ(chapters, "0.000000,Anfang\n0.400000,Schluß\n");
  ASSERT_EQ(cues, 2);
  // Positions count samples: 0.4 s at 44100 Hz is 44100 * 4 / 10 = 17640.
  const std::pair<LONG, const char*> expected[] = {{0, "Anfang"}, {c.rate * 4 / 10, "Schluß"}};
  for (LONG i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Selects the cue that the two getters below report; the numbers start at 1.
    ASSERT_EQ(o->put_cueNum(i + 1), S_OK);
    LONG position = -1;
    BSTR label = nullptr;
    o->get_cuePosition(&position);
    o->get_cueLabel(&label);
    EXPECT_EQ(position, expected[i].first);
    EXPECT_EQ(vlmtest::Take(label), expected[i].second);
  }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Makers, Mp4PeerFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Every atom mutagen writes for the fields, in their iTunes spellings, and
// the freeform items of the two fields without an atom.
TEST(Mp4MutagenTags, EveryMappedAtom) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("t.m4a");
  // The short tone only gives mutagen a valid file to tag; its audio figures are not checked.
  Make("ffmpeg -v error -f lavfi -i sine=duration=0.3:sample_rate=8000 -c:a aac " + Quote(path));
  // With -c, the first argument after the script is sys.argv[1], here the path. Freeform values
  // must be bytes, hence the encode(). aART lies beside ©ART with another name, so the artist
  // check below also shows that the album artist does not take its place.
  Make("/usr/bin/python3 -c " +
       Quote("import sys\nfrom mutagen.mp4 import MP4, MP4FreeForm\nf = MP4(sys.argv[1])\n"
             "f['\\xa9nam'] = ['Titel']\nf['\\xa9ART'] = ['Künstler']\nf['\\xa9alb'] = ['Album']\n"
             "f['\\xa9cmt'] = ['Kommentar']\nf['\\xa9wrt'] = ['Komponist']\nf['cprt'] = ['Recht']\n"
             "f['\\xa9too'] = ['Kodierer']\nf['\\xa9day'] = ['1999-12-31']\nf['trkn'] = [(7, 10)]\n"
             "f['\\xa9gen'] = ['Rock']\nf['aART'] = ['Albumkünstler']\nf['disk'] = [(1, 2)]\n"
             "f['----:com.apple.iTunes:URL'] = [MP4FreeForm(b'http://example.org/')]\n"
             "f['----:com.apple.iTunes:ORIGINAL ARTIST'] = [MP4FreeForm('Urheber'.encode())]\n"
             "f.save()\n") + " " + Quote(path));
  vlmtest::Reported r = vlmtest::ReadThroughObject(path);
  EXPECT_EQ(r.title, "Titel");
  EXPECT_EQ(r.artist, "Künstler");
  EXPECT_EQ(r.album, "Album");
  EXPECT_EQ(r.comments, "Kommentar");
  EXPECT_EQ(r.composer, "Komponist");
  EXPECT_EQ(r.copyright, "Recht");
  EXPECT_EQ(r.encodedBy, "Kodierer");
  EXPECT_EQ(r.year, 1999);
  EXPECT_EQ(r.track, 7);
  EXPECT_EQ(r.genreS, "Rock");
  // The file holds the genre only as text, so the number comes from looking up the name: Rock is
  // 17 in the ID3v1 list.
  EXPECT_EQ(r.genre, 17);
  EXPECT_EQ(r.url, "http://example.org/");
  EXPECT_EQ(r.originalArtist, "Urheber");
}

}  // namespace
