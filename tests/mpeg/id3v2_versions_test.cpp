// The same fields read from ID3v2.2, 2.3 and 2.4 tags in every layout their
// writers use: each text encoding, unsynchronisation, extended headers,
// compressed frames, 2.4's plain sizes, and tags stacked one after the other.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_streams.h"
#include "vlm/codepage.h"

using namespace mpegtest;

namespace {

const Bytes kAudio = Frames(kMpeg1L3_128, 3);

// Text as it stands in a frame, without the encoding byte or a terminator. The number is the one
// ID3v2 stores: 0 for 8-bit, 1 for UTF-16 with a mark, 2 for UTF-16BE without one, and UTF-8 for
// the rest.
Bytes Encoded(const std::u16string& text, int encoding) {
  Bytes b;
  switch (encoding) {
    case 0:
      // Keeps the low byte only, which is right for characters up to U+00FF, the only ones these
      // tests pass here.
      for (char16_t c : text) b.push_back((uint8_t)c);
      return b;
    case 1: return Utf16(text);
    case 2:
      // High byte first: ï, U+00EF, becomes 00 EF.
      for (char16_t c : text) b.insert(b.end(), {(uint8_t)(c >> 8), (uint8_t)c});
      return b;
    default: return Latin(vlm::WideToUtf8(text));
  }
}
// A terminator is as wide as a character: two zero bytes in the 16-bit encodings, one in the
// others.
Bytes Terminator(int encoding) { return encoding == 1 || encoding == 2 ? Bytes{0, 0} : Bytes{0}; }

Bytes TextBody(const std::u16string& text, int encoding) { return Join({Bytes{(uint8_t)encoding}, Encoded(text, encoding)}); }

// A frame ID in the names of a version.
std::string Id(int major, const std::string& id23) {
  // 2.2 has three-letter IDs, the later versions four. An ID the table does not list comes back
  // unchanged.
  if (major != 2) return id23;
  static const std::pair<const char*, const char*> names[] = {{"TIT2", "TT2"}, {"TPE1", "TP1"}, {"TALB", "TAL"},
                                                              {"TRCK", "TRK"}, {"TYER", "TYE"}, {"TCON", "TCO"},
                                                              {"COMM", "COM"}, {"WXXX", "WXX"}, {"TCOM", "TCM"}};
  for (auto& [later, early] : names)
    if (id23 == later) return early;
  return id23;
}

// The frames every case holds, in an encoding. The title is given by the case.
Bytes CommonFrames(int major, int encoding, bool withTitle = true) {
  // Callers below name frames by their 2.3 IDs; this turns them into the version's own.
  auto f = [&](const std::string& id, const Bytes& body) { return Id3v2FrameOf(major, Id(major, id), body); };
  // 2.4 replaced TYER by TDRC, which holds a full timestamp. Both forms must read as 1999.
  Bytes year = major == 4 ? f("TDRC", TextBody(u"1999-05-03", encoding)) : f("TYER", TextBody(u"1999", encoding));
  // Without the title, an empty Bytes adds nothing, and the case puts its own TIT2 in front. The
  // link stays 8-bit in every encoding, only its descriptor's terminator changes width.
  return Join({withTitle ? f("TIT2", TextBody(u"T\u00EFtle", encoding)) : Bytes{},
               f("TPE1", TextBody(u"Artist", encoding)), f("TALB", TextBody(u"Album", encoding)),
               f("TRCK", TextBody(u"7/10", encoding)), year, f("TCON", TextBody(u"(17)Rock", encoding)),
               f("COMM", Join({Bytes{(uint8_t)encoding}, Latin("eng"), Terminator(encoding), Encoded(u"Nice", encoding)})),
               f("WXXX", Join({Bytes{(uint8_t)encoding}, Terminator(encoding), Latin("http://x")})),
               f("TCOM", TextBody(u"Composer", encoding))});
}

Bytes Unsynchronised(const Bytes& bytes) {
  Bytes out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    // A zero goes in after each 0xFF that is last, or is followed by zero or by 0xE0 and above. FF
    // FE becomes FF 00 FE and FF 00 becomes FF 00 00, while FF 41 stays. The zero case is what
    // lets a reader drop every zero behind an 0xFF and still recover the data.
    if (bytes[i] == 0xFF && (i + 1 == bytes.size() || bytes[i + 1] == 0 || bytes[i + 1] >= 0xE0)) out.push_back(0);
  }
  return out;
}

Bytes Compressed(const Bytes& data) {
  // compress takes the room in the buffer through size and returns the bytes used through it,
  // hence the cut to size afterwards.
  uLongf size = compressBound(data.size());
  Bytes out(size);
  compress(out.data(), &size, data.data(), data.size());
  out.resize(size);
  return out;
}

Bytes BigEndian32(uint32_t n) { return {(uint8_t)(n >> 24), (uint8_t)(n >> 16), (uint8_t)(n >> 8), (uint8_t)n}; }
// Seven bits to a byte, so the top bit is never set: 200 is 128 + 72 and becomes 00 00 01 48.
// Holds numbers below 2^28.
Bytes Synchsafe32(uint32_t n) {
  return {(uint8_t)((n >> 21) & 0x7F), (uint8_t)((n >> 14) & 0x7F), (uint8_t)((n >> 7) & 0x7F), (uint8_t)(n & 0x7F)};
}

// Replaces the flag byte of a finished tag header: 0x80 for unsynchronisation, 0x40 for an
// extended header. The tag is taken by value, so the caller's own is not touched.
Bytes WithFlags(Bytes tag, uint8_t flags) {
  tag[5] = flags;
  return tag;
}

// A title whose bytes need unsynchronisation: 0xFF in Latin-1 is ÿ.
const std::u16string kSyncTitle = u"T\u00EFtle\u00FF";

// A failed read is reported but does not stop the caller, which goes on to check info and fields.
void ReadFileTags(const Bytes& file, vlm::CMp3Info& info, vlm::AudioState& fields) {
  vlmtest::TempDir dir;
  std::string path = dir.File("t.mp3");
  vlmtest::WriteFile(path, file);
  EXPECT_EQ(info.ReadTags(vlmtest::FileOnDisk(path), 2, fields), vlm::MpegReadResult::Read);
}

TEST(Id3v2Versions, ReadTheSameFieldsFromEveryLayout) {
  // The 8-bit cases need it: 0xEF has to read as ï and 0xFF as ÿ.
  vlm::SetAnsiCodePageForTesting(1252);
  const Bytes title = TextBody(u"T\u00EFtle", 0);
  // Seven bytes that end in 0xFF, so unsynchronising them adds one zero at the end. A reader that
  // leaves the zero in, or takes the 0xFF away with it, gets another title.
  const Bytes sync = TextBody(kSyncTitle, 0);
  // Cases that give no title expect the default one. In the frame flags, 2.4 uses 0x0001 for a
  // data length, 0x0002 for unsynchronisation and 0x0008 for compression, so 0x0003 and 0x0009 are
  // pairs with the length in front; 2.3 marks compression by 0x0080. In the stacked case the front
  // tag's title wins over "Old", while its empty album, track "0" and year "0000" give way to the
  // tag behind.
  struct {
    const char* name;
    Bytes tag;
    std::u16string title = u"T\u00EFtle";
  } cases[] = {
      {"2.2 code page", Id3v2Tag(CommonFrames(2, 0), 30, 2)},
      {"2.2 UTF-16", Id3v2Tag(CommonFrames(2, 1), 30, 2)},
      {"2.3 code page", Id3v2Tag(CommonFrames(3, 0), 30)},
      {"2.3 UTF-16", Id3v2Tag(CommonFrames(3, 1), 30)},
      {"2.3 UTF-16BE, as some writers put it", Id3v2Tag(CommonFrames(3, 2), 30)},
      {"2.4 code page", Id3v2Tag(CommonFrames(4, 0), 30, 4)},
      {"2.4 UTF-16", Id3v2Tag(CommonFrames(4, 1), 30, 4)},
      {"2.4 UTF-16BE", Id3v2Tag(CommonFrames(4, 2), 30, 4)},
      {"2.4 UTF-8", Id3v2Tag(CommonFrames(4, 3), 30, 4)},
      // Unsynchronisation: of the whole tag up to 2.3, of frames in 2.4
      // (by the frame's flag, or for all of them by the tag's).
      {"2.2 unsynchronised",
       WithFlags(Id3v2Tag(Unsynchronised(Join({Id3v2FrameOf(2, "TT2", sync), CommonFrames(2, 0, false)})), 30, 2), 0x80),
       kSyncTitle},
      {"2.3 unsynchronised",
       WithFlags(Id3v2Tag(Unsynchronised(Join({Id3v2FrameOf(3, "TIT2", sync), CommonFrames(3, 0, false)})), 30), 0x80),
       kSyncTitle},
      {"2.4 frame unsynchronised",
       Id3v2Tag(Join({Id3v2FrameOf(4, "TIT2", Unsynchronised(sync), 0x0002), CommonFrames(4, 0, false)}), 30, 4),
       kSyncTitle},
      {"2.4 frame unsynchronised with its data length",
       Id3v2Tag(Join({Id3v2FrameOf(4, "TIT2", Join({Synchsafe32((uint32_t)sync.size()), Unsynchronised(sync)}), 0x0003),
                      CommonFrames(4, 0, false)}),
                30, 4),
       kSyncTitle},
      {"2.4 tag unsynchronised",
       WithFlags(Id3v2Tag(Join({Id3v2FrameOf(4, "TIT2", Unsynchronised(sync)), CommonFrames(4, 0, false)}), 30, 4), 0x80),
       kSyncTitle},
      // Extended headers: 2.3 counts its size without the size bytes, 2.4 with them.
      {"2.3 extended header",
       WithFlags(Id3v2Tag(Join({Bytes{0, 0, 0, 6, 0, 0, 0, 0, 0, 0}, CommonFrames(3, 0)}), 30), 0x40)},
      {"2.4 extended header", WithFlags(Id3v2Tag(Join({Bytes{0, 0, 0, 6, 1, 0}, CommonFrames(4, 0)}), 30, 4), 0x40)},
      // Compressed frames: 2.3 states the inflated size in front, 2.4 as its data length.
      {"2.3 compressed",
       Id3v2Tag(Join({Id3v2FrameOf(3, "TIT2", Join({BigEndian32((uint32_t)title.size()), Compressed(title)}), 0x0080),
                      CommonFrames(3, 0, false)}),
                30)},
      {"2.4 compressed",
       Id3v2Tag(Join({Id3v2FrameOf(4, "TIT2", Join({Synchsafe32((uint32_t)title.size()), Compressed(title)}), 0x0009),
                      CommonFrames(4, 0, false)}),
                30, 4)},
      // A 2.4 writer that gives plain sizes: a body of 200 bytes reads 0xC8,
      // which as 7-bit digits would be 72 bytes.
      {"2.4 plain sizes",
       Id3v2Tag(Join({Id3v2FrameOf(4, "TXXX", Join({Bytes{0}, Bytes(199, 'x')}), 0, true), CommonFrames(4, 0)}), 30, 4)},
      // 256 bytes: 00 00 01 00, valid 7-bit digits for 128, which land inside the body.
      {"2.4 plain sizes that look like 7-bit digits",
       Id3v2Tag(Join({Id3v2FrameOf(4, "TXXX", Join({Bytes{0}, Bytes(255, 'x')}), 0, true), CommonFrames(4, 0)}), 30, 4)},
      // Earlier builds of this component put a 2.3 tag in front of the
      // file's own, with "0" for empty numbers: fields it lacks come from behind.
      {"two tags stacked",
       Join({Id3v2Tag(Join({Id3v2FrameOf(3, "TIT2", title), Id3v2FrameOf(3, "TALB", Bytes{0}),
                            Id3v2FrameOf(3, "TRCK", TextBody(u"0", 0)), Id3v2FrameOf(3, "TYER", TextBody(u"0000", 0))}),
                      966),
             Id3v2Tag(Join({Id3v2FrameOf(4, "TIT2", TextBody(u"Old", 3)), CommonFrames(4, 3, false)}), 30, 4)})},
  };
  // One set of expected values serves all the cases, since each tag carries the frames of
  // CommonFrames; only the title varies.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vlm::CMp3Info info;
    vlm::AudioState fields;
    ReadFileTags(Join({c.tag, kAudio}), info, fields);
    ASSERT_TRUE(info.hasId3v2);
    EXPECT_EQ(fields.infoTitle.view(), c.title);
    EXPECT_EQ(fields.infoArtist.view(), u"Artist");
    EXPECT_EQ(fields.infoAlbum.view(), u"Album");
    // From "7/10": the total behind the slash is not part of the track.
    EXPECT_EQ(fields.infoTrack, 7);
    EXPECT_EQ(fields.infoYear, 1999);
    // The text is kept as written, with its reference, and the number is taken from it separately.
    EXPECT_EQ(fields.infoGenreS.view(), u"(17)Rock");
    EXPECT_EQ(fields.infoGenre, 17);
    EXPECT_EQ(fields.infoComments.view(), u"Nice");
    EXPECT_EQ(fields.infoURL.view(), u"http://x");
    EXPECT_EQ(fields.infoComposer.view(), u"Composer");
  }
  // The cases of the next tests should not depend on the code page chosen here.
  vlm::SetAnsiCodePageForTesting(0);
}

TEST(Id3v2Versions, SeveralValuesYearsAndComments) {
  auto f4 = [](const std::string& id, const Bytes& body) { return Id3v2FrameOf(4, id, body); };
  // A 2.3 comment in 8-bit text: encoding, language, descriptor, one zero, text. An empty desc
  // makes it a comment without a descriptor.
  auto comm = [](const std::string& lang, const std::string& desc, const std::string& text) {
    return Id3v2FrameOf(3, "COMM", Join({Bytes{0}, Latin(lang), Latin(desc), Bytes{0}, Latin(text)}));
  };
  // In 2.4 a zero separates values and each becomes a part of "A/B"; the zero after the last adds
  // no slash. In 2.3 the text ends at the first zero. "Oct 3, 1995" gives 1995 because the 3 is
  // not four digits in a row, and "unknown" in TDRC has no digits, so the year comes from TDOR. A
  // year of 0 means none was found.
  struct {
    const char* name;
    Bytes tag;
    std::u16string artist, comment;
    int year;
  } cases[] = {
      {"2.4 values joined", Id3v2Tag(f4("TPE1", Join({Bytes{3}, Latin(std::string("A\0B\0", 4))})), 10, 4), u"A/B", u"", 0},
      {"2.4 UTF-16 values, each with its mark",
       Id3v2Tag(f4("TPE1", Join({Bytes{1}, Utf16(u"A"), Bytes{0, 0}, Utf16(u"\u00E9")})), 10, 4), u"A/\u00E9", u"", 0},
      {"2.3 takes the first value", Id3v2Tag(Id3v2FrameOf(3, "TPE1", Latin(std::string("\0A\0B", 4))), 10), u"A", u"", 0},
      // The year from TDRC, else TYER, TDRL, TDOR; the first four digits in a row.
      {"TDRC wins over TYER",
       Id3v2Tag(Join({f4("TYER", TextBody(u"1999", 0)), f4("TDRC", TextBody(u"2001", 0))}), 10, 4), u"", u"", 2001},
      {"TDRC alone", Id3v2Tag(f4("TDRC", TextBody(u"2019-05-03T10:00", 0)), 10, 4), u"", u"", 2019},
      {"TYER before a release time",
       Id3v2Tag(Join({f4("TDRL", TextBody(u"2005", 0)), f4("TYER", TextBody(u"1999", 0))}), 10, 4), u"", u"", 1999},
      {"a release time alone, as eyeD3 writes it", Id3v2Tag(f4("TDRL", TextBody(u"2005-06", 0)), 10, 4), u"", u"",
       2005},
      {"a release time before the original one",
       Id3v2Tag(Join({f4("TDOR", TextBody(u"1970", 0)), f4("TDRL", TextBody(u"2005", 0))}), 10, 4), u"", u"", 2005},
      {"the original release time alone", Id3v2Tag(f4("TDOR", TextBody(u"1970", 0)), 10, 4), u"", u"", 1970},
      {"a year that says nothing falls through",
       Id3v2Tag(Join({f4("TDRC", TextBody(u"unknown", 0)), f4("TDOR", TextBody(u"1970", 0))}), 10, 4), u"", u"", 1970},
      {"a date in words", Id3v2Tag(Id3v2FrameOf(3, "TYER", TextBody(u"Oct 3, 1995", 0)), 10), u"", u"", 1995},
      {"the first of two TPE1 frames",
       Id3v2Tag(Join({Id3v2FrameOf(3, "TPE1", TextBody(u"One", 0)), Id3v2FrameOf(3, "TPE1", TextBody(u"Two", 0))}), 10),
       u"One", u"", 0},
      // The first comment without a descriptor, whatever its language; those
      // with one are players' data.
      {"first comment without a descriptor",
       Id3v2Tag(Join({comm("eng", "iTunNORM", " 0000"), comm("deu", "", "Erste"), comm("eng", "", "Second")}), 10),
       u"", u"Erste", 0},
      {"only described comments", Id3v2Tag(comm("eng", "iTunSMPB", " 0001"), 10), u"", u"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vlm::CMp3Info info;
    vlm::AudioState fields;
    ReadFileTags(Join({c.tag, kAudio}), info, fields);
    ASSERT_TRUE(info.hasId3v2);
    EXPECT_EQ(fields.infoArtist.view(), c.artist);
    // "Erste" is expected although an English comment follows it: order decides, not language.
    EXPECT_EQ(fields.infoComments.view(), c.comment);
    EXPECT_EQ(fields.infoYear, c.year);
  }
}

TEST(Id3v2Versions, BadFramesEndTheReadOrStayUnread) {
  const Bytes title = TextBody(u"Title", 0);
  // The data inflates to 6 bytes, the encoding and "Title", but the frame states 3. It is dropped
  // whole, not cut to the stated size.
  Bytes inflatesPast = Id3v2FrameOf(3, "TIT2", Join({BigEndian32(3), Compressed(title)}), 0x0080);
  // Here the stated size is plausible, but the bytes behind it are no zlib stream.
  Bytes notZlib = Id3v2FrameOf(3, "TIT2", Join({BigEndian32(6), Latin("garbage")}), 0x0080);
  // 0x0040 is the 2.3 flag for encryption; such a frame carries one extra byte, the method, in
  // front of its data.
  Bytes encrypted = Id3v2FrameOf(3, "TIT2", Join({Bytes{0x80}, title}), 0x0040);
  Bytes album = Id3v2FrameOf(3, "TALB", TextBody(u"Album", 0));
  Bytes tooLong = Id3v2FrameOf(3, "TPE1", TextBody(u"Artist", 0));
  // The low size byte goes from 7 to 127. Behind the artist's 7 bytes there are only the 16-byte
  // album frame and 10 bytes of padding, so the frame runs past the tag's end.
  tooLong[7] = 0x7F;  // claims more bytes than the tag holds
  // A frame whose contents cannot be read still has a usable size, so the reader steps over it and
  // finds the album. A frame with an impossible size, or bytes that are no frame ID such as
  // "junk", give no place to go on from, and the album behind them stays unread. In the last case
  // 7F 7F 7F 7F is 268,435,455 as 7-bit digits, against a tag body of 4 bytes.
  struct {
    const char* name;
    Bytes tag;
    std::u16string title, album;
  } cases[] = {
      {"inflates past its stated size", Id3v2Tag(Join({inflatesPast, album}), 10), u"", u"Album"},
      {"not zlib data", Id3v2Tag(Join({notZlib, album}), 10), u"", u"Album"},
      {"encrypted", Id3v2Tag(Join({encrypted, album}), 10), u"", u"Album"},
      {"a frame past the tag ends the read", Id3v2Tag(Join({Id3v2FrameOf(3, "TIT2", title), tooLong, album}), 10),
       u"Title", u""},
      {"junk after the frames", Id3v2Tag(Join({Id3v2FrameOf(3, "TIT2", title), Latin("junk!"), album}), 10), u"Title",
       u""},
      {"2.4 extended header past the tag", WithFlags(Id3v2Tag(Bytes{0x7F, 0x7F, 0x7F, 0x7F}, 0, 4), 0x40), u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vlm::CMp3Info info;
    vlm::AudioState fields;
    ReadFileTags(Join({c.tag, kAudio}), info, fields);
    // The tag counts as present even when none of its frames could be used, as in the last case.
    ASSERT_TRUE(info.hasId3v2);
    EXPECT_EQ(fields.infoTitle.view(), c.title);
    EXPECT_EQ(fields.infoAlbum.view(), c.album);
  }
}

}  // namespace
