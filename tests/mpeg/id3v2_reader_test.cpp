// Reading the ID3v2.3 tag: which tags are accepted, the text encodings, the
// comment and link frames, the genre text, and hostile sizes.
#include <gtest/gtest.h>

#include "id3/id3v2_genre.h"
#include "mpeg/id3v2_tag.h"
#include "mpeg/mpeg_streams.h"
#include "vlm/codepage.h"

using namespace mpegtest;
using Row = vlm::CId3_2Tag::Row;

namespace {

const Bytes kAudio = Frames(kMpeg1L3_128, 3);

// accepted holds what Read returns: 1 for a tag it took, 0 for none. It has no value until ReadTag
// sets it.
struct ReadResult {
  int accepted;
  vlm::CId3_2Tag tag;
  vlm::AudioState fields;
};

// Goes through a real file, because the reader judges a tag's stated size against the length of
// the file.
void ReadTag(const Bytes& file, ReadResult& out) {
  vlmtest::TempDir dir;
  std::string path = dir.File("r.mp3");
  vlmtest::WriteFile(path, file);
  out.accepted = out.tag.Read(vlmtest::FileOnDisk(path), out.fields);
}

// A text frame's body is one encoding byte followed by the text.
Bytes Body(uint8_t encoding, const Bytes& rest) { return Join({Bytes{encoding}, rest}); }

TEST(Id3v2Reader, AcceptsVersionsTwoToFourThatFitTheFile) {
  Bytes frames = Id3v2Frame("TIT2", Body(0, Latin("Title")));
  Bytes cut = Id3v2Tag(frames, 20);
  // The header still states the full size, so the tag now claims one byte more than the file has.
  cut.pop_back();
  // The limit is exact: a tag that ends where the file ends is accepted with no audio behind it,
  // and the same tag one byte shorter is refused. A bare 10-byte header with size 0 is a valid
  // empty tag, while 5 bytes of one are not.
  struct {
    const char* name;
    Bytes file;
    int accepted;
    std::u16string title;
  } cases[] = {
      {"ID3v2.3", Join({Id3v2Tag(frames, 20), kAudio}), 1, u"Title"},
      {"ID3v2.4", Join({Id3v2Tag(Id3v2FrameOf(4, "TIT2", Body(0, Latin("Title"))), 20, 4), kAudio}), 1, u"Title"},
      {"ID3v2.2", Join({Id3v2Tag(Id3v2FrameOf(2, "TT2", Body(0, Latin("Title"))), 20, 2), kAudio}), 1, u"Title"},
      {"ID3v2.5 is not known", Join({Id3v2Tag(frames, 20, 5), kAudio}), 0, u""},
      {"no tag", kAudio, 0, u""},
      {"tag longer than the file", Id3v2Tag(frames, 20), 1, u"Title"},
      {"cut short", cut, 0, u""},
      {"header only", Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0}, 1, u""},
      {"shorter than a header", Bytes{'I', 'D', '3', 3, 0}, 0, u""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r;
    ReadTag(c.file, r);
    EXPECT_EQ(r.accepted, c.accepted);
    EXPECT_EQ(r.fields.infoTitle.view(), c.title);
  }
}

TEST(Id3v2Reader, HonoursTheTextEncoding) {
  // Fixes what 8-bit text means, whatever the machine's setting: 0xE9 is é in code page 1252.
  vlm::SetAnsiCodePageForTesting(1252);
  // The first byte of a body selects the encoding. Encoding 1 without a mark is read as
  // little-endian, so 68 00 69 00 gives "hi", and a last byte without its partner is dropped. A
  // lone 0xE9 is not valid UTF-8, so that text is read in the code page instead.
  struct {
    const char* name;
    Bytes body;
    std::u16string text;
  } cases[] = {
      {"code page", Body(0, Latin("Caf\xE9")), u"Café"},
      {"code page, stops at zero", Body(0, Latin(std::string("one\0two", 7))), u"one"},
      {"UTF-16 little-endian", Body(1, Utf16(u"Caf\u00E9 \u65E5\u672C")), u"Caf\u00E9 \u65E5\u672C"},
      {"UTF-16 big-endian mark", Body(1, Bytes{0xFE, 0xFF, 0x00, 'H', 0x65, 0xE5}), u"H\u65E5"},
      {"UTF-16 terminated", Body(1, Join({Utf16(u"ab"), Bytes{0, 0, 'x', 0}})), u"ab"},
      {"UTF-16 without a mark", Body(1, Bytes{'h', 0, 'i', 0}), u"hi"},
      {"UTF-16 odd byte", Body(1, Join({Utf16(u"ab"), Bytes{'c'}})), u"ab"},
      {"UTF-16BE", Body(2, Bytes{0x00, 'H', 0x65, 0xE5}), u"H\u65E5"},
      {"UTF-8", Body(3, Latin("Caf\xC3\xA9")), u"Café"},
      {"invalid UTF-8 falls back", Body(3, Latin("Caf\xE9")), u"Café"},
      {"unknown encoding as 8-bit", Body(9, Latin("x")), u"x"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r;
    ReadTag(Join({Id3v2Tag(Id3v2Frame("TIT2", c.body), 10), kAudio}), r);
    ASSERT_EQ(r.accepted, 1);
    EXPECT_EQ(r.fields.infoTitle.view(), c.text);
  }
  // Keeps the 1252 from staying in force for the tests that run after this one.
  vlm::SetAnsiCodePageForTesting(0);
}

TEST(Id3v2Reader, CommentAndLinkSkipTheirDescriptors) {
  // A COMM body is the encoding, three letters of language, a descriptor with its terminator, then
  // the text: "eng", 0, "Nice" is 8 bytes. WXXX has no language, and its link is 8-bit even when
  // the descriptor is UTF-16, though a UTF-16 link is understood too. A described comment or link
  // leaves its field empty.
  struct {
    const char* name;
    Bytes frames;
    std::u16string comment, url;
  } cases[] = {
      {"empty descriptors", Join({Id3v2Frame("COMM", Body(0, Latin(std::string("eng\0Nice", 8)))),
                                  Id3v2Frame("WXXX", Body(0, Latin(std::string("\0http://a", 9))))}),
       u"Nice", u"http://a"},
      {"UTF-16 with empty descriptors",
       Join({Id3v2Frame("COMM", Body(1, Join({Latin("eng"), Utf16(u""), Bytes{0, 0}, Utf16(u"\u00FCber")}))),
             Id3v2Frame("WXXX", Body(1, Join({Utf16(u""), Bytes{0, 0}, Latin("http://b")})))}),
       u"\u00FCber", u"http://b"},
      {"UTF-16 without marks on empty descriptors",
       Join({Id3v2Frame("COMM", Body(1, Join({Latin("eng"), Bytes{0, 0}, Utf16(u"x")})))}), u"x", u""},
      // Players keep normalisation data in COMM frames with descriptors.
      {"comment with a descriptor is not the comment",
       Join({Id3v2Frame("COMM", Body(0, Latin(std::string("engiTunNORM\0 0000", 17)))),
             Id3v2Frame("COMM", Body(0, Latin(std::string("eng\0Real", 8)))),
             Id3v2Frame("COMM", Body(0, Latin(std::string("engiTunSMPB\0 0001", 17))))}),
       u"Real", u""},
      {"only a described comment", Id3v2Frame("COMM", Body(0, Latin(std::string("engDesc\0Text", 12)))), u"",
       u""},
      {"link with a description", Id3v2Frame("WXXX", Body(0, Latin(std::string("home\0http://c", 13)))), u"",
       u""},
      {"link in UTF-16 after a UTF-16 description",
       Id3v2Frame("WXXX", Body(1, Join({Utf16(u""), Bytes{0, 0}, Utf16(u"http://\u00E9")}))), u"",
       u"http://\u00E9"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r;
    ReadTag(Join({Id3v2Tag(c.frames, 10), kAudio}), r);
    ASSERT_EQ(r.accepted, 1);
    EXPECT_EQ(r.fields.infoComments.view(), c.comment);
    EXPECT_EQ(r.fields.infoURL.view(), c.url);
  }
}

// The first frame of a field counts, as other readers take it.
TEST(Id3v2Reader, FirstFramesWinAndShortOrForeignFramesAreSkipped) {
  // The TPE1 frame has an encoding byte and no text, so the artist stays empty, and the frames
  // behind it are still read.
  Bytes frames = Join({Id3v2Frame("TIT2", Body(0, Latin("First"))), Id3v2Frame("TXXX", Body(0, Latin("x\0y"))),
                       Id3v2Frame("TPE1", Bytes{0}), Id3v2Frame("TIT2", Body(0, Latin("Second"))),
                       Id3v2Frame("TALB", Body(0, Latin("Album")))});
  ReadResult r;
  ReadTag(Join({Id3v2Tag(frames, 100), kAudio}), r);
  ASSERT_EQ(r.accepted, 1);
  EXPECT_EQ(r.fields.infoTitle.view(), u"First");
  EXPECT_EQ(r.fields.infoArtist.view(), u"");
  EXPECT_EQ(r.fields.infoAlbum.view(), u"Album");
  // tagSize covers the 10-byte header, the frames and the padding, so it is also the offset of the
  // audio.
  EXPECT_EQ(r.tag.tagSize, (int64_t)(10 + frames.size() + 100));
}

TEST(Id3v2Reader, SizesNeverReachPastTheTag) {
  Bytes title = Id3v2Frame("TIT2", Body(0, Latin("Title")));
  Bytes huge = Id3v2Frame("TALB", Body(0, Latin("Album")));
  // Bytes 4 to 7 of a frame header are its size, highest first. 0x7F in front makes it 0x7F000006,
  // or 2,130,706,438.
  huge[4] = 0x7F;  // a body of about 2 GB
  Bytes pastTag = Id3v2Frame("TPE1", Body(0, Latin("Artist")));
  // The low size byte goes from 7 to 27. The tag has no padding, so all 20 extra bytes lie beyond
  // its end.
  pastTag[7] += 20;  // runs 20 bytes into the audio
  struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"huge frame", Join({Id3v2Tag(Join({title, huge}), 0), kAudio})},
      {"frame past the tag", Join({Id3v2Tag(Join({title, pastTag}), 0), kAudio})},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r;
    ReadTag(c.file, r);
    // A bad frame does not discredit the tag: the title in front of it is kept, and the bad frame
    // is left out whole, not cut to the space there is.
    ASSERT_EQ(r.accepted, 1);
    EXPECT_EQ(r.fields.infoTitle.view(), u"Title");
    EXPECT_EQ(r.fields.infoAlbum.view(), u"");
    EXPECT_EQ(r.fields.infoArtist.view(), u"");
  }
  // Size bytes with their top bits set are taken as they are: such a tag
  // claims more than the file holds and is not read.
  Bytes wild = Id3v2Tag(title, 10);
  // Byte 6 is the highest of the tag's four size bytes. At 7 bits each, even its lowest bit stands
  // for 2 MiB, far more than three audio frames.
  wild[6] = 0xFF;
  ReadResult w;
  ReadTag(Join({wild, kAudio}), w);
  EXPECT_EQ(w.accepted, 0);
}

TEST(Id3v2Reader, ExtendedHeaderIsSkipped) {
  // The size 6 leaves out its own four bytes, so the header takes 10. Unless it is skipped, its
  // zeros stand where the first frame ID is expected and the title is not found.
  Bytes ext = {0, 0, 0, 6, 0, 0, 0, 0, 0, 0};
  Bytes tag = Id3v2Tag(Join({ext, Id3v2Frame("TIT2", Body(0, Latin("Title")))}), 10);
  // Byte 5 of the tag header holds the flags; 0x40 announces the extended header.
  tag[5] = 0x40;
  ReadResult r;
  ReadTag(Join({tag, kAudio}), r);
  ASSERT_EQ(r.accepted, 1);
  EXPECT_EQ(r.fields.infoTitle.view(), u"Title");
}

TEST(Id3v2Reader, GenreFromText) {
  // 12 is the answer for whatever cannot be matched, and names match by case: "Rock" is 17, "rock"
  // is 12. Numbers up to 255 that lie beyond the list give 148, but "(1234)" gives 12. "Rock/Pop"
  // counts by its first part, while "Pop/Funk" is itself a name in the list and gives 62, not
  // Pop's 13.
  struct {
    std::u16string text;
    int genre;
  } cases[] = {
      {u"(17)Rock", 17}, {u"Rock", 17}, {u"rock", 12}, {u"(200)", 148}, {u"(255)", 148}, {u"(13)", 13},
      {u"Pop", 13},      {u"", 12},     {u"(1234)", 12}, {u"(", 12},    {u"Other", 12}, {u"Blues", 0},
      // As other readers take them: 2.4's plain numbers, and the remix and
      // cover references, which the list does not hold (they once read as 0).
      {u"17", 17},       {u"0", 0},     {u"(17)", 17},   {u"(RX)", 12}, {u"(CR)", 12},  {u"()x)", 12},
      {u"(-5)", 12},     {u"255", 148}, {u"Rock/Pop", 17}, {u"Pop/Funk", 62},
  };
  for (const auto& c : cases) {
    // The function takes 8-bit text. All the cases are plain ASCII, so the code page in force
    // makes no difference.
    EXPECT_EQ(vlm::Id3v2GenreNumber(vlm::WideToAnsi(c.text)), c.genre) << vlm::WideToUtf8(c.text);
  }
}

}  // namespace
