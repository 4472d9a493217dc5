// The ID3v2 tag of a WAVE file's "id3 " or "ID3 " chunk, as mutagen and
// TagLib write it: it fills the fields INFO leaves empty, a write puts a
// changed field into it (the other frames as they were), and a chunk that
// is no readable tag is left alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/peer_tools.h"
#include "support/riff_builder.h"
#include "support/write_through_target.h"
#include "wave/wave_test_support.h"

using namespace vlmtest;

namespace {

// The chunks inside the RIFF chunk, JUNK left out: id and data, in order.
std::vector<std::pair<std::string, Bytes>> ChunksOf(const Bytes& file) {
  std::vector<std::pair<std::string, Bytes>> out;
  Bytes visible = VisibleChunks(file);
  // A chunk needs its 8 header bytes, so a shorter tail ends the walk and is dropped.
  for (size_t pos = 0; pos + 8 <= visible.size();) {
    uint32_t size = vlm::LoadLE32(visible.data() + pos + 4);
    // A size reaching past the end is cut to what is there. It is widened before the addition,
    // since 8 + 0xFFFFFFFF would wrap to 7 in 32 bits.
    size_t end = std::min(visible.size(), pos + 8 + (size_t)size);
    out.push_back({std::string(visible.begin() + (long)pos, visible.begin() + (long)pos + 4),
                   Bytes(visible.begin() + (long)pos + 8, visible.begin() + (long)end)});
    // A chunk of odd size has a pad byte behind it that the size does not count: a chunk at 0 with
    // size 5 ends at 13, and the next starts at 14.
    pos = end + (size & 1);
  }
  return out;
}

// LIST counts whatever its type, so an adtl list of cue labels is left out of the comparison as
// well as INFO, while a "cue " chunk stays in it.
bool IsTagChunk(const std::string& id) { return id == "LIST" || id == "DISP" || id == "id3 " || id == "ID3 "; }

// Every chunk but the tag chunks, in order: what a tag write must not touch.
std::vector<std::pair<std::string, Bytes>> UntouchedChunks(const Bytes& file) {
  auto all = ChunksOf(file);
  std::erase_if(all, [](const auto& c) { return IsTagChunk(c.first); });
  return all;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  // A newline ends a line and does not start one more: "a\n\nb\n" gives "a", "" and "b". A last
  // line without a newline is still taken.
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// The frames of the chunk's tag as each peer lists them, one line each.
std::vector<std::string> TaglibFrames(const std::string& path) {
  return Lines(Output(std::string(VLM_TAGLIB_ID3V2) + " " + Quote(path)));
}
std::vector<std::string> MutagenFrames(const std::string& path) {
  return Lines(Output("/usr/bin/python3 " + std::string(VLM_MUTAGEN_ID3V2) + " frames " + Quote(path)));
}

// The lines with the title frame's text replaced.
std::vector<std::string> WithTitle(std::vector<std::string> lines, const std::string& from, const std::string& to) {
  // The old text is looked for from the end because mutagen's line names the frame twice, as in
  // TIT2, a tab, then TIT2=Old. It must be in the line: a failed rfind gives npos, and replace
  // then throws.
  for (std::string& l : lines)
    if (l.rfind("TIT2\t", 0) == 0) l.replace(l.rfind(from), from.size(), to);
  return lines;
}

// The frames argument is Python source placed between opening and saving, so each statement in it
// must end with its own newline. add_tags runs only on a file without a tag, and the path goes in
// as argv[1], outside the script's text.
std::string MutagenScript(const std::string& path, int version, const std::string& frames) {
  return "/usr/bin/python3 -c " +
         Quote("import sys\nfrom mutagen.wave import WAVE\nfrom mutagen.id3 import TIT2, TPE1, TALB, TRCK, TDRC, TCON, COMM, TXXX, APIC\n"
               "f = WAVE(sys.argv[1])\nif f.tags is None: f.add_tags()\nt = f.tags\n" +
               frames + "f.save(v2_version=" + std::to_string(version) + ")\n") +
         " " + Quote(path);
}

// The encoding arguments 0, 1 and 3 stand for Latin-1, UTF-16 and UTF-8. TXXX and the 1024-byte
// picture in APIC have no counterpart in Expected, so only the frame listings show whether they
// survive a write. The track 4/12 is expected to read as 4.
const char* const kMutagenFrames =
    "t.add(TIT2(encoding=3, text='Mütagen title'))\n"
    "t.add(TPE1(encoding=1, text='Artist'))\n"
    "t.add(TALB(encoding=0, text='Album'))\n"
    "t.add(TRCK(encoding=0, text='4/12'))\n"
    "t.add(TDRC(encoding=0, text='1999'))\n"
    "t.add(TCON(encoding=0, text='Jazz'))\n"
    "t.add(COMM(encoding=3, lang='deu', desc='', text='Kommentar'))\n"
    "t.add(TXXX(encoding=3, desc='mine', text='kept'))\n"
    "t.add(APIC(encoding=0, mime='image/png', type=3, desc='', data=bytes(range(256)) * 4))\n";

// What a read should give for the tag's fields; one that neither INFO nor the tag holds is "" or
// 0.
struct Expected {
  std::string title, artist, album, comment, genre;
  LONG year;
  SHORT track;
};

void ExpectFields(const vlm::AudioState& s, const Expected& e, const std::string& what) {
  EXPECT_EQ(U8(s.infoTitle), e.title) << what;
  EXPECT_EQ(U8(s.infoArtist), e.artist) << what;
  EXPECT_EQ(U8(s.infoAlbum), e.album) << what;
  EXPECT_EQ(U8(s.infoComments), e.comment) << what;
  EXPECT_EQ(U8(s.infoGenreS), e.genre) << what;
  EXPECT_EQ(s.infoYear, e.year) << what;
  EXPECT_EQ(s.infoTrack, e.track) << what;
}

class WaveId3Chunk : public ::testing::Test {
 protected:
  // Makes 400 samples, 0.05 s at 8000 Hz, which leaves room for the cue that a test below sets at
  // sample 10.
  std::string Plain(const std::string& name) {
    std::string p = dir.File(name);
    Make("sox -n -r 8000 -b 16 -c 1 " + Quote(p) + " synth 0.05 sine 440");
    return p;
  }
  // The state is read first so that the other fields go back with the values the file had; an
  // emptied field would be taken as one to remove. ASSERT_TRUE returns only from this helper, so
  // after a failed write the caller's own checks still run.
  void SetTitle(const std::string& path, const std::string& title) {
    vlm::AudioState s;
    ReadWave(path, s);
    Put(s.infoTitle, title);
    ASSERT_TRUE(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, s, NameOf(path)).ok()) << path;
  }
  TempDir dir;
};

}  // namespace

// Four readers look at the same write: this library, TagLib, mutagen and ffprobe. The frame lists
// from before it, with just the title swapped, are the lists expected after it, so a lost, added
// or reordered frame fails as well as a changed one.
TEST_F(WaveId3Chunk, PeersTagsReadAndATitleWriteReachesThem) {
  struct Case {
    const char* what;
    // Shell commands that make the file from a plain one (its path appended).
    std::vector<std::string> (*make)(const std::string& path);
    Expected before;
  };
  const Case cases[] = {
      {"mutagen 2.3", [](const std::string& p) { return std::vector<std::string>{MutagenScript(p, 3, kMutagenFrames)}; },
       {"Mütagen title", "Artist", "Album", "Kommentar", "Jazz", 1999, 4}},
      {"mutagen 2.4", [](const std::string& p) { return std::vector<std::string>{MutagenScript(p, 4, kMutagenFrames)}; },
       {"Mütagen title", "Artist", "Album", "Kommentar", "Jazz", 1999, 4}},
      {"TagLib 2.4",
       [](const std::string& p) {
         // The 4 picks the tag version; the writer takes any value but 3 as 2.4. The title has a
         // space, so it needs quotes for the shell.
         return std::vector<std::string>{std::string(VLM_TAGLIB_WAVE_WRITER) + " " + Quote(p) +
                                         " 4 title='TagLib title' artist=Artist album=Album year=2005 track=2"
                                         " comment=Note genre=Rock"};
       },
       {"TagLib title", "Artist", "Album", "Note", "Rock", 2005, 2}},
      {"TagLib 2.3",
       [](const std::string& p) {
         return std::vector<std::string>{std::string(VLM_TAGLIB_WAVE_WRITER) + " " + Quote(p) +
                                         " 3 title='TagLib title' artist=Artist year=2005"};
       },
       {"TagLib title", "Artist", "", "", "", 2005, 0}},
      // INFO from ffmpeg, the tag from mutagen: INFO's fields win, the tag fills the rest.
      {"ffmpeg INFO and a mutagen tag",
       [](const std::string& p) {
         // The order matters: ffmpeg's -y replaces the whole file, so the tag has to be added
         // after it. Title and artist are in both places, album and track in the tag alone, which
         // gives the expected mix.
         return std::vector<std::string>{
             "ffmpeg -v error -y -f lavfi -i sine=d=0.05 -ar 8000 -metadata title='Info title' -metadata "
             "artist='Info artist' -bitexact " + Quote(p),
             MutagenScript(p, 4, "t.add(TIT2(encoding=3, text='Id3 title'))\nt.add(TPE1(encoding=3, text='Id3 artist'))\n"
                                 "t.add(TALB(encoding=3, text='Id3 album'))\nt.add(TRCK(encoding=3, text='6'))\n")};
       },
       {"Info title", "Info artist", "Id3 album", "", "", 0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Plain(std::string(c.what) + ".wav");
    for (const std::string& command : c.make(path)) Make(command);
    vlm::AudioState s;
    ReadWave(path, s);
    ASSERT_EQ(s.Type, TYPE_WAV);
    ExpectFields(s, c.before, "before");

    const Bytes original = ReadFile(path);
    const auto taglib = TaglibFrames(path), mutagen = MutagenFrames(path);
    ASSERT_GE(taglib.size(), 2u);
    // The first line is the version and the second the title frame, whose text starts behind the
    // five characters of TIT2 and a tab. It comes from the tag and not from the state because in
    // the ffmpeg case the state holds "Info title" and the tag "Id3 title".
    const std::string oldTitle = taglib[1].substr(5);
    SetTitle(path, "Nëw title ✓");

    Expected after = c.before;
    after.title = "Nëw title ✓";
    vlm::AudioState back;
    ReadWave(path, back);
    ExpectFields(back, after, "after");
    EXPECT_EQ(TaglibFrames(path), WithTitle(taglib, oldTitle, "Nëw title ✓"));
    EXPECT_EQ(MutagenFrames(path), WithTitle(mutagen, oldTitle, "Nëw title ✓"));
    EXPECT_EQ(Ffprobe(path)["format.tag:title"], "Nëw title ✓");
    // The audio and every chunk but the tags as they were.
    EXPECT_EQ(UntouchedChunks(ReadFile(path)), UntouchedChunks(original));
  }
}

TEST_F(WaveId3Chunk, OnlyChangedFieldsReachTheTag) {
  std::string path = Plain("t.wav");
  Make(MutagenScript(path, 4, kMutagenFrames));
  // Reads the file again on each call, so a call after a write gives the bytes then on disk.
  // Without a tag chunk it returns empty bytes, and the ASSERT_FALSE below stops two empty results
  // from passing as equal.
  auto id3Of = [&] {
    for (auto& [id, data] : ChunksOf(ReadFile(path)))
      if (id == "id3 " || id == "ID3 ") return data;
    return Bytes();
  };
  const Bytes tag = id3Of();
  ASSERT_FALSE(tag.empty());
  {
    // A write that changes no field of the tag (a cue, INFO filled from it)
    // leaves its bytes.
    vlm::AudioState s;
    ReadWave(path, s);
    vlm::CueValues v;
    v.position = 10;
    ASSERT_TRUE(s.cues.InsertSorted(v));
    ASSERT_TRUE(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, s, NameOf(path)).ok());
    EXPECT_EQ(id3Of(), tag);
  }
  {
    // An emptied field goes from INFO and the tag; the others stay.
    vlm::AudioState s;
    ReadWave(path, s);
    // An empty text and a track of 0 ask for removal. Had the frames stayed in the tag, the next
    // read would fill both fields from it again, since the tag supplies what INFO lacks.
    s.infoArtist.AssignEmpty();
    s.infoTrack = 0;
    ASSERT_TRUE(vlmtest::WriteThroughTarget(vlm::WriteWaveFile, s, NameOf(path)).ok());
    vlm::AudioState back;
    ReadWave(path, back);
    ExpectFields(back, {"Mütagen title", "", "Album", "Kommentar", "Jazz", 1999, 0}, "emptied");
    std::vector<std::string> frames = MutagenFrames(path);
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                            [](const std::string& l) { return l.rfind("TPE1", 0) == 0 || l.rfind("TRCK", 0) == 0; }),
              0);
    EXPECT_NE(std::find(frames.begin(), frames.end(), "TXXX:mine\tTXXX=mine=kept"), frames.end());
    EXPECT_EQ(frames.size(), 8u);  // version, TIT2 TALB TDRC TCON COMM TXXX APIC
  }
}

namespace {

// An ID3v2 tag of text frames (2.3 and 2.4 layout; 2.2 with three-letter ids).
Bytes Id3Tag(int major, std::initializer_list<std::pair<std::string, std::string>> frames) {
  Bytes body;
  for (const auto& [id, text] : frames) {
    // The leading 0 is the encoding byte for Latin-1 and counts in the frame's size, so the text
    // "T" gives a size of 2.
    Bytes b = Concat({Bytes{0}, Text(text)});
    uint32_t n = (uint32_t)b.size();
    body.insert(body.end(), id.begin(), id.end());
    // A 2.2 frame header is a three-letter id and three size bytes; later versions have four of
    // each and two flag bytes. In 2.4 the size is split into 7-bit groups, which equals the plain
    // form written here only below 128, so texts for 2.4 must stay under 127 characters.
    if (major == 2) body.insert(body.end(), {(uint8_t)(n >> 16), (uint8_t)(n >> 8), (uint8_t)n});
    else body.insert(body.end(), {(uint8_t)(n >> 24), (uint8_t)(n >> 16), (uint8_t)(n >> 8), (uint8_t)n, 0, 0});
    body.insert(body.end(), b.begin(), b.end());
  }
  // The tag's size leaves out its own 10-byte header and holds 7 bits in each byte: a body of 200
  // is written as 0, 0, 1, 72.
  uint32_t n = (uint32_t)body.size();
  Bytes tag = {'I', 'D', '3', (uint8_t)major, 0, 0, (uint8_t)(n >> 21 & 0x7F), (uint8_t)(n >> 14 & 0x7F),
               (uint8_t)(n >> 7 & 0x7F), (uint8_t)(n & 0x7F)};
  return Concat({tag, body});
}
Bytes Entry(const char* id, const std::string& text) { return Chunk(id, ZText(text)); }

}  // namespace

// Filling goes field by field: in the second case title and year come from INFO, album and track
// from the tag, and 3/4 reads as track 3. The last case shows that a second chunk is not used even
// for a field the first one lacks: the artist stays empty despite its TPE1.
TEST_F(WaveId3Chunk, TheTagFillsOnlyWhatInfoLeavesEmpty) {
  struct Case {
    const char* what;
    Bytes file;
    Expected read;
  };
  const Case cases[] = {
      {"tag alone, before the data, upper case",
       Wave({Fmt(), Chunk("ID3 ", Id3Tag(3, {{"TIT2", "T"}, {"TPE1", "A"}, {"TYER", "1980"}})), Audio()}),
       {"T", "A", "", "", "", 1980, 0}},
      {"INFO wins where it has a text",
       Wave({Fmt(), Audio(), List("INFO", {Entry("INAM", "Info"), Entry("ICRD", "2001")}),
             Chunk("id3 ", Id3Tag(4, {{"TIT2", "Tag"}, {"TALB", "Alb"}, {"TDRC", "1999-05-01"}, {"TRCK", "3/4"}}))}),
       {"Info", "", "Alb", "", "", 2001, 3}},
      {"an empty INFO text is filled",
       Wave({Fmt(), Audio(), List("INFO", {Entry("IART", "")}), Chunk("id3 ", Id3Tag(3, {{"TPE1", "Tag artist"}}))}),
       {"", "Tag artist", "", "", "", 0, 0}},
      {"this component's layout: DISP the title, INAM the album",
       Wave({Fmt(), Audio(), List("INFO", {Entry("INAM", "Own album")}), Chunk("DISP", Concat({LE32(1), ZText("Own")})),
             Chunk("id3 ", Id3Tag(3, {{"TIT2", "Tag"}, {"TALB", "Tag album"}, {"TCON", "Pop"}}))}),
       {"Own", "", "Own album", "", "Pop", 0, 0}},
      {"a 2.2 tag", Wave({Fmt(), Audio(), Chunk("id3 ", Id3Tag(2, {{"TT2", "Old"}, {"TP1", "Older"}}))}),
       {"Old", "Older", "", "", "", 0, 0}},
      {"the first of two chunks",
       Wave({Fmt(), Audio(), Chunk("id3 ", Id3Tag(3, {{"TIT2", "First"}})), Chunk("ID3 ", Id3Tag(3, {{"TIT2", "Second"}, {"TPE1", "S"}}))}),
       {"First", "", "", "", "", 0, 0}},
  };
  for (const Case& c : cases) {
    std::string path = dir.File("t.wav");
    WriteFile(path, c.file);
    vlm::AudioState s;
    ReadWave(path, s);
    ASSERT_EQ(s.Type, TYPE_WAV) << c.what;
    ExpectFields(s, c.read, c.what);
  }
}

TEST_F(WaveId3Chunk, ATagBeforeTheDataMovesBehindItWhenItChanges) {
  std::string path = dir.File("t.wav");
  // The length 9 is given because a string made from the literal alone would stop at the zero
  // byte, which separates the TXXX description "mine" from its value "kept".
  const Bytes tag = Id3Tag(3, {{"TIT2", "Before"}, {"TPE1", "Kept artist"}, {"TXXX", std::string("mine\0kept", 9)}});
  WriteFile(path, Wave({Fmt(), Chunk("ID3 ", tag), Audio()}));
  const Bytes original = ReadFile(path);
  SetTitle(path, "After");
  vlm::AudioState back;
  ReadWave(path, back);
  ExpectFields(back, {"After", "Kept artist", "", "", "", 0, 0}, "after");
  EXPECT_EQ(TaglibFrames(path), (std::vector<std::string>{"version 2.3", "TIT2\tAfter", "TPE1\tKept artist",
                                                          "TXXX\t[mine] kept"}));
  EXPECT_EQ(MutagenFrames(path)[1], "TIT2\tTIT2=After");
  auto chunks = ChunksOf(ReadFile(path));
  // Exactly one chunk with the old id means that the tag in front of the data was not left there
  // beside a new one, where a reader taking the first would still find "Before".
  EXPECT_EQ(std::count_if(chunks.begin(), chunks.end(), [](const auto& c) { return c.first == "ID3 "; }), 1);
  EXPECT_EQ(UntouchedChunks(ReadFile(path)), UntouchedChunks(original));
}

TEST_F(WaveId3Chunk, AChunkThatIsNoReadableTagIsReadAsAbsentAndKept) {
  // Two of the files hold these same chunks in front of the bad one, and the third is base with it
  // appended, so in all three the bad chunk starts at base.size().
  const Bytes base = Wave({Fmt(), Audio(), List("INFO", {Entry("IART", "Art")})});
  struct Case {
    const char* what;
    Bytes file;
  };
  // The bad claims are a version 9 with size bytes above 0x7F, a tag of 268435455 bytes and a
  // chunk of 2147483632 bytes. The last two have a well-formed tag behind the claim, whose "Lost"
  // or "Cut" must not turn up as the title.
  const Case cases[] = {
      {"garbage", Wave({Fmt(), Audio(), List("INFO", {Entry("IART", "Art")}),
                        Chunk("id3 ", Concat({Text("ID3"), Bytes{9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, Bytes(300, 0xA5)}))})},
      {"a tag claiming more than its chunk",
       Wave({Fmt(), Audio(), List("INFO", {Entry("IART", "Art")}),
             Chunk("id3 ", Concat({Text("ID3"), Bytes{3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}, Id3Tag(3, {{"TIT2", "Lost"}})}))})},
      {"a size past the end of the file", Concat({base, Text("id3 "), LE32(0x7FFFFFF0), Id3Tag(3, {{"TIT2", "Cut"}})})},
  };
  // The last one's RIFF chunk claims all it can, so that the reader meets the chunk.
  Bytes& pastTheEnd = const_cast<Bytes&>(cases[2].file);
  vlm::StoreLE32(pastTheEnd.data() + 4, 0xFFFFFFFFu);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir.File("t.wav");
    WriteFile(path, c.file);
    vlm::AudioState s;
    ReadWave(path, s);
    ASSERT_EQ(s.Type, TYPE_WAV);
    ExpectFields(s, {"", "Art", "", "", "", 0, 0}, c.what);
    // A write keeps the chunk's bytes, or leaves the file as it was.
    const Bytes id3(c.file.begin() + (long)base.size(), c.file.end());
    Put(s.infoTitle, "New");
    // Refusing the write is accepted as long as the file is unchanged. The search after it applies
    // to both outcomes and covers the whole file, so the chunk may move but not change.
    bool written = vlmtest::WriteThroughTarget(vlm::WriteWaveFile, s, NameOf(path)).ok();
    const Bytes after = ReadFile(path);
    if (!written) {
      EXPECT_EQ(after, c.file);
    }
    EXPECT_NE(std::search(after.begin(), after.end(), id3.begin(), id3.end()), after.end());
  }
}

TEST_F(WaveId3Chunk, AHugeChunkIsNeitherReadNorAllocated) {
  // A chunk of 1 GiB, a hole but for a tag at its start.
  std::string path = dir.File("t.wav");
  const uint32_t size = 1u << 30;
  const Bytes tag = Id3Tag(3, {{"TIT2", "Huge"}});
  Bytes head = Concat({Wave({Fmt(), Audio()}), Text("id3 "), LE32(size), tag});
  // The tag lies inside the chunk, so its 25 bytes are taken off before the whole chunk size is
  // added. The sum stays far below 2^32, so the RIFF size can hold it.
  const uint64_t length = head.size() - tag.size() + size;
  vlm::StoreLE32(head.data() + 4, (uint32_t)(length - 8));
  WriteFile(path, head);
  // Lengthening the file adds a hole, so the 1 GiB chunk takes hardly any disk space.
  ASSERT_EQ(::truncate(path.c_str(), (off_t)length), 0);
  vlm::AudioState s;
  ReadWave(path, s);
  ASSERT_EQ(s.Type, TYPE_WAV);
  // The chunk starts with a well-formed tag titled "Huge", so an empty title shows that the reader
  // passed over it.
  EXPECT_EQ(U8(s.infoTitle), "");
}

// A damaged tag in the chunk: a zero-size frame is skipped as mutagen skips
// it, bytes behind the frames that are not a frame (a frame cut short) end
// the new tag as they stood. After a title write mutagen sees every frame it
// saw before, the title changed.
TEST_F(WaveId3Chunk, ADamagedTagKeepsWhatMutagenSaw) {
  // The size is given apart from the text so that it can be wrong: "Album" takes 6, the encoding
  // byte and 5 letters, while "Alb" with a size of 6 has only 4 bytes behind its header. A size of
  // 0 gives the 10-byte header alone.
  auto frame = [](const std::string& id, const std::string& text, uint32_t size) {
    Bytes f(id.begin(), id.end());
    for (int shift : {24, 16, 8, 0}) f.push_back((uint8_t)(size >> shift));
    f.insert(f.end(), {0, 0});  // flags
    if (size == 0) return f;
    f.push_back(0);  // the text's encoding
    f.insert(f.end(), text.begin(), text.end());
    return f;
  };
  auto tagOf = [](const Bytes& area) {
    Bytes t = {'I', 'D', '3', 3, 0, 0};
    // The size covers the whole area, zero padding and cut frame included. The first case has 10 +
    // 14 + 17 + 16 + 20 = 77 bytes, which fit in the last 7-bit group.
    const uint32_t n = (uint32_t)area.size();
    for (int shift : {21, 14, 7, 0}) t.push_back((uint8_t)((n >> shift) & 0x7F));
    t.insert(t.end(), area.begin(), area.end());
    return t;
  };
  auto join = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Bytes title = frame("TIT2", "Old", 4), artist = frame("TPE1", "Artist", 7), album = frame("TALB", "Album", 6);
  struct {
    const char* what;
    Bytes tag;
  } cases[] = {
      {"a zero-size frame first", tagOf(join({frame("TXXX", "", 0), title, artist, album, Bytes(20, 0)}))},
      {"a last frame cut short", tagOf(join({title, artist, frame("TALB", "Alb", 6)}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir.File("damaged.wav");
    WriteFile(path, Wave({Fmt(), Audio(), Chunk("id3 ", c.tag)}));
    const Bytes original = ReadFile(path);
    // mutagen's own list from before the write is the measure, so the test need not say which
    // frames it finds in a damaged tag, only that the write changes none but the title.
    const auto mutagen = MutagenFrames(path);
    SetTitle(path, "New");
    EXPECT_EQ(MutagenFrames(path), WithTitle(mutagen, "Old", "New"));
    EXPECT_EQ(UntouchedChunks(ReadFile(path)), UntouchedChunks(original));
  }
}
