// Writing the ID3v2.3 tag: the exact bytes, round trips, the frames kept from
// an existing tag, and the safe replace of the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "mpeg/file_size_limit.h"
#include "mpeg/id3v2_tag.h"
#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_streams.h"
#include "support/write_through_target.h"
#include "vlm/codepage.h"

using namespace mpegtest;
using Row = vlm::CId3_2Tag::Row;

namespace {

// The trailing ID3v1 tag lets the exact comparisons below show that a write leaves it in place.
const Bytes kAudio = Join({Frames(kMpeg1L3_128, 3), Id3v1("v1", "", "", "", "", 0, 0)});

// Fills all twelve fields, each with a value of its own, so that a text landing in the wrong frame
// shows up in a comparison.
void PutAllValues(vlm::AudioState& v) {
  v.infoTitle.AssignWide(u"Title");
  v.infoArtist.AssignWide(u"Artist");
  v.infoAlbum.AssignWide(u"Album");
  v.infoComments.AssignWide(u"Comment");
  v.infoGenreS.AssignWide(u"(17)Rock");
  v.infoComposer.AssignWide(u"Composer");
  v.infoURL.AssignWide(u"http://x");
  v.infoEncodedBy.AssignWide(u"Enc");
  v.infoCopyright.AssignWide(u"Copy");
  v.infoOriginalArtist.AssignWide(u"Orig");
  v.infoYear = 1999;
  v.infoTrack = 5;
}

// The twelve frames in table order, as the values above give them.
Bytes ExpectedFrames(const vlm::AudioState& v) {
  auto text = [](const vlm::TagText& t) { return Latin(vlm::WideToAnsi(t.view())); };
  // Negative numbers count as 0, as they do when the writer decides whether a number is empty.
  auto number = [](int n) { return Latin(std::to_string(n < 0 ? 0 : n)); };
  Bytes zero = {0};
  // Unlike the writer, this does not skip empty values, so it matches a written tag only when all
  // twelve fields are filled. COMM and WXXX carry an empty description, hence their extra zero
  // byte before the text.
  return Join({Id3v2Frame("TIT2", Join({zero, text(v.infoTitle)})), Id3v2Frame("TPE1", Join({zero, text(v.infoArtist)})),
               Id3v2Frame("TALB", Join({zero, text(v.infoAlbum)})), Id3v2Frame("TRCK", Join({zero, number(v.infoTrack)})),
               Id3v2Frame("TYER", Join({zero, number(v.infoYear)})), Id3v2Frame("TCON", Join({zero, text(v.infoGenreS)})),
               Id3v2Frame("COMM", Join({Bytes{0, 'e', 'n', 'g', 0}, text(v.infoComments)})),
               Id3v2Frame("TCOM", Join({zero, text(v.infoComposer)})), Id3v2Frame("WXXX", Join({Bytes{0, 0}, text(v.infoURL)})),
               Id3v2Frame("TENC", Join({zero, text(v.infoEncodedBy)})), Id3v2Frame("TCOP", Join({zero, text(v.infoCopyright)})),
               Id3v2Frame("TOPE", Join({zero, text(v.infoOriginalArtist)}))});
}

// Owns the directory, so the file can be reopened and the directory listed for as long as the
// object lives. dir has to stay before path: members are initialised in the order they are
// declared, and path is made from dir.
struct Written {
  vlmtest::TempDir dir;
  std::string path = dir.File("song.mp3");
  Bytes bytes;
};

// Writes without reading first, so values replaces the managed fields as a whole: a field left
// empty there removes its frame. The outcome is not passed on; callers judge by the bytes and the
// directory.
void WriteV2(const Bytes& original, const vlm::AudioState& values, Written& out) {
  vlmtest::WriteFile(out.path, original);
  vlm::CMp3Info info;
  info.WriteId3v2(vlmtest::TargetFor(out.path), values);
  out.bytes = vlmtest::ReadFile(out.path);
}

TEST(Id3v2Writer, WritesTheTwelveFramesAndPaddingBeforeTheOldContent) {
  vlm::AudioState values;
  PutAllValues(values);
  Written w;
  WriteV2(kAudio, values, w);
  Bytes frames = ExpectedFrames(values);
  EXPECT_EQ(w.bytes, Join({Id3v2Tag(frames, 966), kAudio}));
  // 976 is the ten bytes of the tag header plus 966 of padding.
  EXPECT_EQ(w.bytes.size(), kAudio.size() + frames.size() + 976);
  // The old content had to move to make room for the tag, and the listing shows that no helper
  // file stayed behind.
  EXPECT_EQ(w.dir.Entries(), std::vector<std::string>{"song.mp3"});
}

TEST(Id3v2Writer, EmptyTextsAndZeroNumbersWriteNoFrame) {
  struct {
    const char* name;
    // Both numbers are signed, so the cases include values below zero, which are to be treated
    // like 0.
    int32_t year;
    int16_t track;
    Bytes frames;  // nothing at all: no tag is added
  } cases[] = {
      {"zeros", 0, 0, {}},
      {"negatives", -5, -1, {}},
      {"numbers", 2024, 12,
       Join({Id3v2Frame("TRCK", Join({Bytes{0}, Latin("12")})), Id3v2Frame("TYER", Join({Bytes{0}, Latin("2024")}))})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vlm::AudioState v;
    for (vlm::TagText* t : {&v.infoTitle, &v.infoArtist, &v.infoAlbum, &v.infoComments, &v.infoGenreS, &v.infoComposer,
                            &v.infoURL, &v.infoEncodedBy, &v.infoCopyright, &v.infoOriginalArtist})
      t->AssignAnsi(nullptr);  // every text null
    v.infoYear = c.year;
    v.infoTrack = c.track;
    Written w;
    WriteV2(kAudio, v, w);
    // With no frames to write, the file must stay exactly the audio; a tag holding nothing but
    // padding would fail here.
    EXPECT_EQ(w.bytes, c.frames.empty() ? kAudio : Join({Id3v2Tag(c.frames, 966), kAudio}));
    vlm::CMp3Info back;
    vlm::AudioState read;
    ASSERT_EQ(back.ReadTags(vlmtest::FileOnDisk(w.path), 2, read), vlm::MpegReadResult::Read);
    // Negative numbers come back as 0, since no frame was written to hold them.
    EXPECT_EQ(read.infoYear, c.year < 0 ? 0 : c.year);
    EXPECT_EQ(read.infoTrack, c.track < 0 ? 0 : c.track);
    // The file still ends with an ID3v1 tag that holds "v1", and that text must not turn up as the
    // title.
    EXPECT_EQ(read.infoTitle.view(), u"");
  }
}

TEST(Id3v2Writer, TextsTheCodePageCannotHoldGoAsUtf16) {
  vlm::SetAnsiCodePageForTesting(1252);
  vlm::AudioState v;
  v.infoTitle.AssignWide(u"Caf\u00E9");      // fits Windows-1252: encoding 0
  v.infoArtist.AssignWide(u"\u65E5\u672C");  // does not: encoding 1
  v.infoComments.AssignWide(u"\u00FCber \u2603");
  v.infoURL.AssignWide(u"http://\u4E2D");
  Written w;
  WriteV2(kAudio, v, w);
  Bytes frames = ExpectedFrames(v);
  Bytes expected = Join({Id3v2Frame("TIT2", Join({Bytes{0}, Latin("Caf\xE9")})),
                         Id3v2Frame("TPE1", Join({Bytes{1}, Utf16(std::u16string(v.infoArtist.view()))}))});
  // Makes sure that the slice in the next line stays inside the file.
  ASSERT_GE(w.bytes.size(), 10 + expected.size());
  // Skips the ten-byte tag header. Title and artist are the first two frames, so one slice shows
  // both encodings side by side in one tag: the choice is made per frame.
  EXPECT_EQ(Bytes(w.bytes.begin() + 10, w.bytes.begin() + 10 + (long)expected.size()), expected);
  // In UTF-16 the empty description is encoded like a text of its own and ended by two zero bytes,
  // while the language stays three single bytes.
  Bytes comm = Id3v2Frame("COMM", Join({Bytes{1, 'e', 'n', 'g'}, Utf16(u""), Bytes{0, 0}, Utf16(std::u16string(v.infoComments.view()))}));
  // Searched for rather than compared at an offset, as the URL frame may stand beside it.
  EXPECT_NE(std::search(w.bytes.begin(), w.bytes.end(), comm.begin(), comm.end()), w.bytes.end());

  vlm::CMp3Info back;
  vlm::AudioState read;
  back.ReadTags(vlmtest::FileOnDisk(w.path), 2, read);
  EXPECT_EQ(read.infoTitle.view(), v.infoTitle.view());
  EXPECT_EQ(read.infoArtist.view(), v.infoArtist.view());
  EXPECT_EQ(read.infoComments.view(), v.infoComments.view());
  EXPECT_EQ(read.infoURL.view(), v.infoURL.view());
  vlm::SetAnsiCodePageForTesting(0);
}

TEST(Id3v2Writer, DoubleByteCodePageTextsGoAsUtf16) {
  // Other readers take encoding 0 as ISO-8859-1, so a text in a double-byte
  // code page would read as other characters there.
  vlm::SetAnsiCodePageForTesting(932);
  vlm::AudioState v;
  v.infoTitle.AssignWide(u"\u65E5\u672C\u8A9E");  // three characters, six bytes in Shift JIS
  Written w;
  WriteV2(kAudio, v, w);
  // Code page 932 can hold all three characters, so a writer that only asked whether the text fits
  // would choose encoding 0 here.
  Bytes tit2 = Id3v2Frame("TIT2", Join({Bytes{1}, Utf16(std::u16string(v.infoTitle.view()))}));
  EXPECT_EQ(Bytes(w.bytes.begin() + 10, w.bytes.begin() + 10 + (long)tit2.size()), tit2);
  vlm::CMp3Info back;
  vlm::AudioState read;
  back.ReadTags(vlmtest::FileOnDisk(w.path), 2, read);
  EXPECT_EQ(read.infoTitle.view(), v.infoTitle.view());
  vlm::SetAnsiCodePageForTesting(0);
}

TEST(Id3v2Writer, RoundTripsAndRewritesToTheSameLength) {
  vlm::AudioState v;
  PutAllValues(v);
  Written w;
  WriteV2(kAudio, v, w);
  vlm::CMp3Info first;
  vlm::AudioState read;
  ASSERT_EQ(first.ReadTags(vlmtest::FileOnDisk(w.path), 2, read), vlm::MpegReadResult::Read);
  ASSERT_TRUE(first.hasId3v2);
  EXPECT_EQ(read.infoTitle.view(), u"Title");
  EXPECT_EQ(read.infoArtist.view(), u"Artist");
  EXPECT_EQ(read.infoAlbum.view(), u"Album");
  EXPECT_EQ(read.infoComments.view(), u"Comment");
  EXPECT_EQ(read.infoGenreS.view(), u"(17)Rock");
  EXPECT_EQ(read.infoComposer.view(), u"Composer");
  EXPECT_EQ(read.infoURL.view(), u"http://x");
  EXPECT_EQ(read.infoEncodedBy.view(), u"Enc");
  EXPECT_EQ(read.infoCopyright.view(), u"Copy");
  EXPECT_EQ(read.infoOriginalArtist.view(), u"Orig");
  // Taken from the "(17)" in the genre text, which itself comes back whole.
  EXPECT_EQ(read.infoGenre, 17);
  EXPECT_EQ(read.infoYear, 1999);
  EXPECT_EQ(read.infoTrack, 5);
  EXPECT_TRUE(first.hasId3v1);  // the ID3v1 tag came along untouched

  Bytes once = w.bytes;
  vlm::CMp3Info again;
  // The values equal what the file holds, so the writer has to notice this by itself, having read
  // nothing beforehand, and leave the file alone.
  EXPECT_EQ(again.WriteId3v2(vlmtest::TargetFor(w.path), v).status, vlm::WriteStatus::Unchanged);
  EXPECT_EQ(vlmtest::ReadFile(w.path), once);
  // A longer title fits the padding: the file keeps its length.
  v.infoTitle.AssignWide(u"Title, longer");
  vlm::CMp3Info third;
  EXPECT_EQ(third.WriteId3v2(vlmtest::TargetFor(w.path), v).status, vlm::WriteStatus::Written);
  // The title grows from 5 to 13 characters. Those eight bytes come out of the 966 of padding, so
  // the audio need not move.
  EXPECT_TRUE(third.id3v2.wroteInPlace);
  EXPECT_EQ(vlmtest::ReadFile(w.path).size(), once.size());
}

TEST(Id3v2Writer, LargeTagsUseSevenBitSizeDigits) {
  vlm::AudioState v;
  v.infoComments.AssignWide(std::u16string(20000, u'c'));
  Written w;
  WriteV2(kAudio, v, w);
  // Bytes 6 to 9 hold the tag size. With the comment as the one frame it is 20015 + 966 = 20981:
  // seven-bit digits 0, 1, 35, 117. Written as plain bytes it would end in 245 and fail.
  for (int i = 6; i < 10; ++i) EXPECT_LT(w.bytes[(size_t)i], 128) << i;
  vlm::CId3_2Tag back;
  vlm::AudioState read;
  ASSERT_EQ(back.Read(vlmtest::FileOnDisk(w.path), read), 1);
  // tagSize counts the header and the padding too, so it is the offset at which the audio begins.
  EXPECT_EQ(back.tagSize, (int64_t)(w.bytes.size() - kAudio.size()));
  EXPECT_EQ(read.infoComments.view(), v.infoComments.view());
}

TEST(Id3v2Writer, KeepsTheFramesItDoesNotManage) {
  // The lengths are given because the bodies hold zero bytes. Here 1 + 9 + 1 + 1 + 1 = 13:
  // encoding, type name, its end, picture type and empty description.
  Bytes picture = Id3v2Frame("APIC", Join({Latin(std::string("\0image/png\0\x03\0", 13)), Bytes(3000, 0x89)}));
  Bytes priv = Id3v2Frame("PRIV", Latin(std::string("owner\0data", 10)));
  Bytes txxx = Id3v2Frame("TXXX", Latin(std::string("\0key\0value", 10)));
  Bytes norm = Id3v2Frame("COMM", Latin(std::string("\0engiTunNORM\0 1", 15)));
  Bytes old = Join({Id3v2Frame("TIT2", Latin(std::string("\0Old", 4))), picture, priv,
                    Id3v2Frame("COMM", Latin(std::string("\0eng\0old comment", 16))), txxx, norm});
  Bytes file = Join({Id3v2Tag(old, 500), kAudio});
  vlm::AudioState v;
  PutAllValues(v);
  // The changed fields stand where their frames stood, the others follow in
  // table order; all of it fits the old tag's padding.
  auto frame = [](const char* id, const std::string& body) { return Id3v2Frame(id, Latin(body)); };
  // Title and comment change in place. The frames between and behind them keep both their bytes
  // and their positions.
  Bytes head = Join({frame("TIT2", std::string("\0Title", 6)), picture, priv,
                     frame("COMM", std::string("\0eng\0Comment", 12)), txxx, norm});
  // "\0" and "5" are separate literals because "\05" would be read as one octal escape; "\0"
  // "1999" is split for the same reason.
  Bytes added = Join({frame("TPE1", std::string("\0Artist", 7)), frame("TALB", std::string("\0Album", 6)),
                       frame("TRCK", std::string("\0" "5", 2)), frame("TYER", std::string("\0" "1999", 5)),
                       frame("TCON", std::string("\0(17)Rock", 9)), frame("TCOM", std::string("\0" "Composer", 9)),
                       frame("WXXX", std::string("\0\0http://x", 10)), frame("TENC", std::string("\0" "Enc", 4)),
                       frame("TCOP", std::string("\0" "Copy", 5)), frame("TOPE", std::string("\0" "Orig", 5))});
  Bytes frames = Join({head, added});
  const size_t oldTag = 10 + old.size() + 500;
  // If the frames did not fit, the writer would choose new padding, and the subtraction in the
  // expected tag below would wrap around.
  ASSERT_LT(10 + frames.size(), oldTag);
  Written w;
  WriteV2(file, v, w);
  // The new frames take 160 bytes more than the old, so the padding shrinks from 500 to 340 and
  // the audio stays where it was.
  EXPECT_EQ(w.bytes, Join({Id3v2Tag(frames, oldTag - 10 - frames.size()), kAudio}));

  // An unsynchronised tag's frames are kept as they read (the sizes count
  // the bytes as they read); the new tag is not unsynchronised.
  Bytes kept = Id3v2Frame("PRIV", Bytes{'o', 0, 0xFF, 0x00, 0xFF, 0xE0});
  // The header is copied and still says 6 while 8 bytes are stored, because a zero was put in
  // behind both 0xFF bytes. The frames in old contain no 0xFF and so need no such change.
  Bytes stored = Join({Bytes(kept.begin(), kept.begin() + 10), Bytes{'o', 0, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xE0}});
  Bytes unsynchronised = Id3v2Tag(Join({old, stored}), 500);
  // Byte 5 holds the tag flags; 0x80 marks the whole tag as unsynchronised.
  unsynchronised[5] = 0x80;
  Written u;
  WriteV2(Join({unsynchronised, kAudio}), v, u);
  // The PRIV frame stood last in the old tag, so it comes after the other old frames and before
  // the added ones.
  Bytes withKept = Join({head, kept, added});
  // The total length is that of the old tag as stored, inserted zeros included; removing them
  // leaves that much more padding.
  EXPECT_EQ(u.bytes, Join({Id3v2Tag(withKept, unsynchronised.size() - 10 - withKept.size()), kAudio}));
}

TEST(Id3v2Writer, AnID3v24TagIsReplacedByOneOfItsVersion) {
  // Fifteen bytes of frame and 30 of padding leave room for 45, far less than the twelve frames
  // need, so the file has to be rewritten.
  Bytes v4 = Id3v2Tag(Id3v2FrameOf(4, "TIT2", Latin(std::string("\0Four", 5))), 30, 4);
  Bytes file = Join({v4, kAudio});
  vlm::AudioState v;
  PutAllValues(v);
  Written w;
  WriteV2(file, v, w);
  // The year goes into 2.4's TDRC; the new tag does not fit the old one and
  // gets the padding of a rewrite.
  auto frame = [](const char* id, const std::string& body) { return Id3v2FrameOf(4, id, Latin(body)); };
  // Only the title had a frame before, so the comment falls into its table position between TCON
  // and TCOM here.
  Bytes frames = Join({frame("TIT2", std::string("\0Title", 6)), frame("TPE1", std::string("\0Artist", 7)),
                       frame("TALB", std::string("\0Album", 6)), frame("TRCK", std::string("\0" "5", 2)),
                       frame("TDRC", std::string("\0" "1999", 5)), frame("TCON", std::string("\0(17)Rock", 9)),
                       frame("COMM", std::string("\0eng\0Comment", 12)), frame("TCOM", std::string("\0" "Composer", 9)),
                       frame("WXXX", std::string("\0\0http://x", 10)), frame("TENC", std::string("\0" "Enc", 4)),
                       frame("TCOP", std::string("\0" "Copy", 5)), frame("TOPE", std::string("\0" "Orig", 5))});
  EXPECT_EQ(w.bytes, Join({Id3v2Tag(frames, 966, 4), kAudio}));
}

TEST(Id3v2Writer, ReplacesTheFileSafely) {
  Written w;
  vlmtest::WriteFile(w.path, kAudio);
  // A file with the name earlier versions used for their temporary file.
  vlmtest::WriteFile(w.path + "~", std::string("someone's file"));
  // The mode is set explicitly so that a replacement file created with default rights would be
  // noticed.
  ASSERT_EQ(chmod(w.path.c_str(), 0640), 0);
  vlm::AudioState all;
  PutAllValues(all);
  vlm::CMp3Info info;
  info.WriteId3v2(vlmtest::TargetFor(w.path), all);
  struct stat st;
  ASSERT_EQ(stat(w.path.c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions to compare.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(vlmtest::ReadFile(w.path + "~"), vlmtest::Bytes({'s', 'o', 'm', 'e', 'o', 'n', 'e', '\'', 's', ' ', 'f', 'i',
                                                              'l', 'e'}));
  // The two files from the start and nothing else: the write neither took over the "~" file nor
  // left one of its own.
  EXPECT_EQ(w.dir.Entries(), (std::vector<std::string>{"song.mp3", "song.mp3~"}));
}

TEST(Id3v2Writer, AFailedRewriteLeavesTheOriginalAndNoTemporaryFile) {
  // The old tag has room for 114 bytes of frames and the new ones need 200, so the write cannot be
  // done in place and has to run into the limit.
  Bytes original = Join({Id3v2Tag(Id3v2Frame("TIT2", Latin(std::string("\0Old", 4))), 100), kAudio});
  vlm::AudioState all;
  PutAllValues(all);
  // The limits stop the write at different depths. The finished file would be 1052 bytes longer
  // than the original, so the last limit, 900 above it, is reached when most of the data is
  // already out.
  for (rlim_t limit : {(rlim_t)5, (rlim_t)1500, (rlim_t)original.size() + 900}) {
    SCOPED_TRACE(limit);
    Written w;
    vlmtest::WriteFile(w.path, original);
    vlm::CMp3Info info;
    {
      // The limit has a block of its own because the next round must again write the whole
      // original file.
      FileSizeLimit stop(limit);
      info.WriteId3v2(vlmtest::TargetFor(w.path), all);
    }
    EXPECT_EQ(vlmtest::ReadFile(w.path), original);
    // The half-written copy must be gone as well; an intact original alone would not show that.
    EXPECT_EQ(w.dir.Entries(), std::vector<std::string>{"song.mp3"});
  }
  // A file that is not there stays not there.
  vlmtest::TempDir dir;
  vlm::CMp3Info info;
  info.WriteId3v2(vlmtest::TargetFor(dir.File("missing.mp3")), all);
  // An empty directory shows that neither the missing file nor a temporary one was created.
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
