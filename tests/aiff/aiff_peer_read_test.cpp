// AIFF and AIFC files from sox and ffmpeg, and tags added by mutagen, read
// through the component and compared with what ffprobe and mutagen report.
#include <gtest/gtest.h>

#include <string>

#include "support/peer_tools.h"
#include "support/reported_fields.h"
#include "support/test_support.h"

namespace {

using vlmtest::Make;
using vlmtest::Quote;

// A maker that starts with '-' holds only the arguments that follow kFfmpeg; otherwise it is a
// complete command. The last two fields are the format tag and the bits per sample the component
// must report.
struct Case {
  const char* name;
  // Makes D/out.aiff from D/in.wav (8000 Hz mono, 0.3 s); "D/" is the directory.
  const char* maker;
  const char* formatString;
  LONG formatTag;
  LONG bits;
};

// The trailing space is needed, as the maker is appended directly.
constexpr const char* kFfmpeg = "ffmpeg -v error -i D/in.wav -f aiff ";

// The names become test names, so they must be unique and hold only letters, digits and
// underscores. The format tags are those of WAVE files: 1 for PCM, 3 for float, 6 for A-law and 7
// for mu-law; 0 marks the packed IMA row, which the test body relies on.
const Case kCases[] = {
    {"sox_aiff16", "sox D/in.wav D/out.aiff", "AIFF PCM 8,000 Hz, 16 Bit, Mono", 1, 16},
    {"sox_aiff24", "sox D/in.wav -b 24 D/out.aiff", "AIFF PCM 8,000 Hz, 24 Bit, Mono", 1, 24},
    {"sox_aifc_none", "sox D/in.wav -t aifc D/out.aiff", "AIFC PCM 8,000 Hz, 16 Bit, Mono", 1, 16},
    {"sox_aifc_float", "sox D/in.wav -t aifc -e floating-point -b 32 D/out.aiff", "AIFC IEEE Float 8,000 Hz, 32 Bit, Mono",
     3, 32},
    {"ffmpeg_s8", "-c:a pcm_s8 D/out.aiff", "AIFF PCM 8,000 Hz, 8 Bit, Mono", 1, 8},
    {"ffmpeg_s32", "-c:a pcm_s32be D/out.aiff", "AIFF PCM 8,000 Hz, 32 Bit, Mono", 1, 32},
    {"ffmpeg_sowt", "-c:a pcm_s16le D/out.aiff", "AIFC PCM little-endian 8,000 Hz, 16 Bit, Mono", 1, 16},
    {"ffmpeg_fl64", "-c:a pcm_f64be D/out.aiff", "AIFC IEEE Float 8,000 Hz, 64 Bit, Mono", 3, 64},
    {"ffmpeg_alaw", "-c:a pcm_alaw D/out.aiff", "AIFC A-Law 8,000 Hz, 8 Bit, Mono", 6, 8},
    {"ffmpeg_ulaw", "-c:a pcm_mulaw D/out.aiff", "AIFC mu-Law 8,000 Hz, 8 Bit, Mono", 7, 8},
    {"ffmpeg_ima4", "-c:a adpcm_ima_qt D/out.aiff", "AIFC IMA 4:1 ADPCM 8,000 Hz, 4 Bit, Mono", 0, 4},
    {"ffmpeg_id3", "-write_id3v2 1 -metadata title=Zwölf -metadata artist=Band -metadata album=Platte "
                   "-metadata date=2003 -metadata track=3/12 -metadata genre=Jazz -metadata comment=Notes D/out.aiff",
     "AIFF PCM 8,000 Hz, 16 Bit, Mono", 1, 16},
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Case; otherwise a
// failure prints the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A figure the peer did not report becomes -1, so it cannot pass as equal to a 0 from the
// component.
long Number(const std::string& s) { return s.empty() ? -1 : std::stol(s); }

std::string MakeTone(const vlmtest::TempDir& dir) {
  const std::string in = dir.File("in.wav");
  Make("sox -n -r 8000 -c 1 -b 16 " + Quote(in) + " synth 0.3 sine 440");
  return in;
}

// ffprobe's figures, and mutagen's rate, channels and tags (mutagen counts
// COMM's frames as sample frames, which packed types are not).
void ExpectAsPeersSee(const std::string& path, const vlmtest::Reported& r, bool packed) {
  // Title, artist and album are compared with both peers. Mutagen's come from ID3 frames alone, so
  // this suits only files whose text chunks add nothing that the ID3 tag lacks.
  auto probe = vlmtest::Ffprobe(path);
  EXPECT_EQ(r.frequency, Number(probe["stream.sample_rate"]));
  EXPECT_EQ(r.channels, Number(probe["stream.channels"]));
  EXPECT_EQ(r.samples, Number(probe["stream.duration_ts"]));
  EXPECT_EQ(r.title, probe["format.tag:title"]);
  EXPECT_EQ(r.artist, probe["format.tag:artist"]);
  EXPECT_EQ(r.album, probe["format.tag:album"]);
  // A file without an ID3 tag has no tags object; the empty dictionary makes each frame print as
  // an empty text.
  auto info = vlmtest::KeyValues(vlmtest::Mutagen(
      path, "print('rate=%d' % f.info.sample_rate)\nprint('channels=%d' % f.info.channels)\n"
            "print('ms=%d' % round(f.info.length * 1000))\n"
            "t = f.tags or {}\nfor k in ('TIT2', 'TPE1', 'TALB', 'TCON', 'TDRC', 'TRCK'):\n"
            "    print(k + '=' + (str(t[k]) if k in t else ''))\n"));
  EXPECT_EQ(r.frequency, Number(info["rate"]));
  EXPECT_EQ(r.channels, Number(info["channels"]));
  // For the IMA file mutagen would divide 38 packets by 8000 Hz and get about 5 ms instead of 304.
  if (!packed) {
    EXPECT_EQ(r.duration, Number(info["ms"]));
  }
  EXPECT_EQ(r.title, info["TIT2"]);
  EXPECT_EQ(r.artist, info["TPE1"]);
  EXPECT_EQ(r.album, info["TALB"]);
  EXPECT_EQ(r.genreS, info["TCON"]);
  // The conversions stop at the first character that is no digit, so a track of "3/12" is expected
  // as 3. A missing frame is expected as 0.
  EXPECT_EQ(r.year, info["TDRC"].empty() ? 0 : std::stol(info["TDRC"]));
  EXPECT_EQ(r.track, info["TRCK"].empty() ? 0 : std::stoi(info["TRCK"]));
}

class AiffPeerFiles : public ::testing::TestWithParam<Case> {};

TEST_P(AiffPeerFiles, ReadAsPeersReportThem) {
  const Case& c = GetParam();
  vlmtest::TempDir dir;
  MakeTone(dir);
  const std::string maker = c.maker[0] == '-' ? std::string(kFfmpeg) + c.maker : c.maker;
  Make(vlmtest::InDir(maker, dir.path() + "/"));
  const std::string path = dir.File("out.aiff");
  vlmtest::Reported r = vlmtest::ReadThroughObject(path);
  EXPECT_EQ(r.type, TYPE_AIFF);
  EXPECT_EQ(r.formatString, c.formatString);
  EXPECT_EQ(r.formatTag, c.formatTag);
  EXPECT_EQ(r.bitsPerSample, c.bits);
  EXPECT_EQ(r.channels, 1);
  EXPECT_EQ(r.frequency, 8000);
  // The size is that of the whole file, headers and tags included, not of the audio alone.
  EXPECT_EQ(r.size, (LONG)vlmtest::ReadFile(path).size());
  const bool packed = c.formatTag == 0;
  // IMA 4:1 holds whole packets of 64 frames: 38 of them for 2400 frames.
  EXPECT_EQ(r.samples, packed ? 2432 : 2400);
  // 2432 frames at 8000 Hz last 304 ms: the filling of the last packet counts as sound. The other
  // makers keep the 2400 frames of the 0.3 s tone.
  EXPECT_EQ(r.duration, packed ? 304 : 300);
  ExpectAsPeersSee(path, r, packed);
}

INSTANTIATE_TEST_SUITE_P(Makers, AiffPeerFiles, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AiffPeerTags, TheId3ChunkMutagenAddsIsReadOverTheTextChunks) {
  vlmtest::TempDir dir;
  MakeTone(dir);
  const std::string path = dir.File("m.aiff");
  // ffmpeg writes the title into a NAME chunk; mutagen adds an ID3 chunk.
  Make("ffmpeg -v error -i " + Quote(dir.File("in.wav")) + " -metadata title=FromName -f aiff " + Quote(path));
  Make("/usr/bin/python3 -c " +
       Quote("import sys, mutagen.aiff, mutagen.id3 as i\nf = mutagen.aiff.AIFF(sys.argv[1])\nf.add_tags()\n"
             "f.tags.add(i.TIT2(encoding=3, text='Überschrift'))\nf.tags.add(i.TCOP(encoding=1, text='(C) Wir'))\n"
             "f.save()\n") +
       " " + Quote(path));
  vlmtest::Reported r = vlmtest::ReadThroughObject(path);
  EXPECT_EQ(r.type, TYPE_AIFF);
  EXPECT_EQ(r.title, "Überschrift");
  EXPECT_EQ(r.copyright, "(C) Wir");
  ExpectAsPeersSee(path, r, false);
}

}  // namespace

namespace {

TEST(AiffPeerTags, AnId3ChunkSpelledInLowerCaseReadsTheSame) {
  vlmtest::TempDir dir;
  MakeTone(dir);
  const std::string path = dir.File("l.aiff");
  Make("ffmpeg -v error -i " + Quote(dir.File("in.wav")) + " -write_id3v2 1 -metadata album=Klein -f aiff " +
       Quote(path));
  vlmtest::Bytes bytes = vlmtest::ReadFile(path);
  // The trailing space makes the search hit the chunk id: the tag inside the chunk also begins
  // with "ID3", but a version byte follows there.
  const std::string upper = "ID3 ";
  auto at = std::search(bytes.begin(), bytes.end(), upper.begin(), upper.end());
  // Must end the test on a miss, since the copy below would write past the end of the buffer.
  ASSERT_NE(at, bytes.end());
  // Four bytes replace four, so the chunk sizes and offsets stay valid and only the spelling
  // differs.
  std::copy_n("id3 ", 4, at);
  vlmtest::WriteFile(path, bytes);
  // AIFF has no text chunk for an album, so this value can only come from the ID3 chunk.
  EXPECT_EQ(vlmtest::ReadThroughObject(path).album, "Klein");
}

}  // namespace
