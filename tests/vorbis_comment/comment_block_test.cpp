// The comment block that Vorbis, Opus and FLAC share, and how the tags merge
// into a file's comments.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "vlm/codepage.h"
#include "vorbis_comment/comment_block.h"
#include "state/tag_properties.h"
#include "vorbis_comment/tag_comments.h"

namespace vlm {
namespace {

using vlmtest::Bytes;

// Each text follows its own 32-bit little-endian length, and `end` is appended unchanged. With the
// 7-byte Vorbis magic and the vendor "v", the vendor length is at bytes 7 to 10, the vendor at 11
// and the entry count at 12 to 15; the refusal test overwrites bytes at these offsets.
Bytes Packet(const std::string& magic, const std::string& vendor, const std::vector<std::string>& entries,
             const Bytes& end) {
  Bytes b;
  vlmtest::PutBytes(b, magic);
  vlmtest::PutLE32(b, (uint32_t)vendor.size());
  vlmtest::PutBytes(b, vendor);
  vlmtest::PutLE32(b, (uint32_t)entries.size());
  for (const std::string& e : entries) {
    vlmtest::PutLE32(b, (uint32_t)e.size());
    vlmtest::PutBytes(b, e);
  }
  b.insert(b.end(), end.begin(), end.end());
  return b;
}

const std::string kVorbisMagic("\x03vorbis", 7);

TEST(CommentPacket, ParsesAndRendersEachCodecsLayout) {
  struct Case {
    const char* name;
    CommentPacketFormat format;
    std::string magic;
    Bytes end;       // after the list
    size_t listEnd;  // bytes of the list, its framing byte included
  };
  const Case cases[] = {
      {"Vorbis", kVorbisCommentPacket, kVorbisMagic, {1}, 0},
      {"VorbisWithPadding", kVorbisCommentPacket, kVorbisMagic, {1, 0, 0, 0}, 0},
      {"Opus", kOpusTagsPacket, "OpusTags", {}, 0},
      {"OpusWithExtraData", kOpusTagsPacket, "OpusTags", {1, 'x'}, 0},
      {"Bare", kBareCommentBlock, "", {}, 0},
  };
  // The last entry has a NUL inside its value, hence the explicit length 5. It must come back
  // whole, since the length and not a terminator ends an entry.
  std::vector<std::string> entries = {"TITLE=t", "ARTIST=\xc3\xa4", "EMPTY=", std::string("Z=a\0b", 5)};
  for (const Case& c : cases) {
    Bytes packet = Packet(c.magic, "vendor v", entries, c.end);
    std::optional<ParsedCommentPacket> parsed = ParseCommentPacket(packet, c.format);
    ASSERT_TRUE(parsed) << c.name;
    EXPECT_EQ(parsed->block.vendor, "vendor v");
    EXPECT_EQ(parsed->block.entries, entries);
    size_t framing = c.format.framingBit ? 1 : 0;
    // The list ends where the trailing bytes begin, plus one where a framing byte belongs to it.
    // For the end {1, 0, 0, 0} the tail is the three zeros; for Opus it is the whole of `end`.
    // Rendering has to put that tail back for the packet to match byte for byte.
    EXPECT_EQ(parsed->listEnd, packet.size() - c.end.size() + framing) << c.name;
    std::span<const uint8_t> tail(packet.data() + parsed->listEnd, packet.size() - parsed->listEnd);
    EXPECT_EQ(RenderCommentPacket(parsed->block, c.format, tail), packet) << c.name;
  }
}

TEST(CommentPacket, RefusesWhatRunsPastItsEnd) {
  Bytes good = Packet(kVorbisMagic, "v", {"A=1", "B=2"}, {1});
  struct Case {
    const char* name;
    Bytes packet;
  };
  Bytes vendorTooLong = good;
  // Changes the low byte of the vendor length, so that it claims 127 bytes in a packet of 31.
  vendorTooLong[7] = 0x7f;
  Bytes countTooLarge = good;
  // Makes the entry count 0x7fffffff while only 15 bytes follow it: two entries of 7 bytes and the
  // framing byte.
  countTooLarge[12] = 0xff, countTooLarge[13] = 0xff, countTooLarge[14] = 0xff, countTooLarge[15] = 0x7f;
  Bytes framingClear = good;
  framingClear.back() = 0;
  // Dropping three bytes takes the framing byte and the "=2" of the last entry, whose length still
  // says 3. Dropping one takes the framing byte alone, so the list itself is complete and the
  // refusal rests on that byte.
  const Case cases[] = {
      {"Empty", {}},
      {"OtherMagic", Packet("\x03vorbiz", "v", {}, {1})},
      {"VendorPastTheEnd", vendorTooLong},
      {"MoreEntriesThanBytes", countTooLarge},
      {"EntryCutShort", Bytes(good.begin(), good.end() - 3)},
      {"NoFramingByte", Bytes(good.begin(), good.end() - 1)},
      {"FramingBitClear", framingClear},
  };
  for (const Case& c : cases) EXPECT_FALSE(ParseCommentPacket(c.packet, kVorbisCommentPacket)) << c.name;
}

// What a write of the tags makes of a file's entries.
TEST(MergeTagComments, KeepsKeysAndValuesTheHostLeftAlone) {
  struct Case {
    const char* name;
    CommentList file;
    // A managed key missing here counts as emptied, and its entries go. An entry that already
    // reads as empty, such as TRACKNUMBER=0, is no change and stays.
    CommentList tags;  // as TagComments gives them
    CommentList expected;
  };
  // Values are compared as they read, not as they are spelled: DATE=2003-05-01 reads as 2003 and
  // tracknumber=3/12 as 3, so neither entry is rewritten and the month, the day and the total
  // survive. COMMENT and DESCRIPTION both feed the one Comment tag: a new text goes to COMMENT if
  // the file has it, wherever it stands, and emptying the tag removes both keys.
  const Case cases[] = {
      {"UnchangedValuesStayWithTheirSpelling",
       {"TITLE=t", "artist=a", "DATE=2003-05-01", "tracknumber=3/12"},
       {"Title=t", "Artist=a", "Date=2003", "TrackNumber=3"},
       {"TITLE=t", "artist=a", "DATE=2003-05-01", "tracknumber=3/12"}},
      {"SecondValueKeptWhenUnchanged",
       {"ARTIST=one", "ARTIST=two"},
       {"Artist=one"},
       {"ARTIST=one", "ARTIST=two"}},
      {"ChangeReplacesTheFirstValueOnly",
       {"ARTIST=one", "X=y", "artist=two"},
       {"Artist=new"},
       {"ARTIST=new", "X=y", "artist=two"}},
      {"EmptiedRemovesEveryValue",
       {"ARTIST=one", "X=y", "artist=two", "TITLE=t"},
       {"Title=t"},
       {"X=y", "TITLE=t"}},
      {"NewKeysFollowInTheComponentsSpelling",
       {"X=y"},
       {"Title=t", "Date=2004"},
       {"X=y", "Title=t", "Date=2004"}},
      {"CommentGoesIntoDescriptionWhenThatIsWhatTheFileHas",
       {"DESCRIPTION=old", "X=y"},
       {"Comment=new"},
       {"DESCRIPTION=new", "X=y"}},
      {"CommentUnchangedKeepsBothKeys",
       {"COMMENT=c", "DESCRIPTION=d"},
       {"Comment=c"},
       {"COMMENT=c", "DESCRIPTION=d"}},
      {"CommentChangedPrefersComment",
       {"DESCRIPTION=d", "COMMENT=c"},
       {"Comment=new"},
       {"DESCRIPTION=d", "COMMENT=new"}},
      {"CommentEmptiedRemovesCommentAndDescription",
       {"description=d", "COMMENT=c", "comment=c2", "X=y"},
       {},
       {"X=y"}},
      {"EmptyOrNonPositiveValuesThatReadAsEmptyStay",
       {"TITLE=", "DATE=unknown", "TRACKNUMBER=0"},
       {},
       {"TITLE=", "DATE=unknown", "TRACKNUMBER=0"}},
      {"NotUtf8KeepsItsBytesWhenUnchanged",
       {"TITLE=Caf\xe9"},
       {"Title=Caf\xc3\xa9"},
       {"TITLE=Caf\xe9"}},
      {"KeysLikeManagedOnesAreNotManaged",
       {"ALBUMARTIST=x", "TITLEX=y", "TITLE"},
       {},
       {"ALBUMARTIST=x", "TITLEX=y", "TITLE"}},
  };
  // The row with the lone byte e9 depends on this: in code page 1252 that byte is the character
  // the tag spells c3 a9, so the value counts as unchanged.
  SetAnsiCodePageForTesting(1252);
  // EXPECT rather than ASSERT, so that a failing row does not return before the code page is set
  // again below.
  for (const Case& c : cases) EXPECT_EQ(MergeTagComments(c.file, c.tags), c.expected) << c.name;
  SetAnsiCodePageForTesting(0);
}

TEST(MergeTagComments, ALongTextCutOnReadingKeepsItsBytes) {
  std::string longText(kMaxCommentTextBytes + 10, 'x');
  // c3 is the last byte within the limit and a4 the first beyond it. A cut exactly at the limit
  // would split the character, so the read drops it whole and keeps one byte less than the limit.
  longText[kMaxCommentTextBytes - 1] = '\xc3';  // a character across the limit
  longText[kMaxCommentTextBytes] = '\xa4';
  AudioState read;
  ReadTagComments(read, {"TITLE=" + longText});
  // What is left is plain x, so UTF-16 units and bytes count alike here.
  EXPECT_EQ(read.infoTitle.view().size(), kMaxCommentTextBytes - 1);
  CommentList tags = TagComments(read);
  // The shortened tag has to match the long entry as unchanged; otherwise saving an untouched file
  // would cut its title.
  EXPECT_EQ(MergeTagComments({"TITLE=" + longText}, tags), CommentList{"TITLE=" + longText});
}

TEST(ReadTagComments, CommentFallsBackToDescription) {
  struct Case {
    CommentList comments;
    std::u16string expected;
  };
  // COMMENT wins in either order; DESCRIPTION is read only when there is no COMMENT.
  const Case cases[] = {
      {{"DESCRIPTION=from ffmpeg"}, u"from ffmpeg"},
      {{"description=d", "COMMENT=c"}, u"c"},
      {{"COMMENT=c", "DESCRIPTION=d"}, u"c"},
      {{"X=y"}, u""},
  };
  for (const Case& c : cases) {
    AudioState s;
    ReadTagComments(s, c.comments);
    EXPECT_EQ(s.infoComments.view(), c.expected);
  }
}

// The year from DATE, else from YEAR, as the first four digits in a row; a
// title change keeps either as it stands.
TEST(ReadTagComments, YearFromDateElseYear) {
  struct Case {
    CommentList comments;
    LONG year;
  };
  // In "Oct 3, 1995" the lone 3 is passed over. A DATE without a year still hides YEAR: the
  // presence of the key decides, not whether it can be read, so that row gives 0.
  const Case cases[] = {
      {{"YEAR=1999"}, 1999},
      {{"year=1999", "DATE=2001-02-03"}, 2001},
      {{"DATE=Oct 3, 1995"}, 1995},
      {{"DATE=unknown", "YEAR=1999"}, 0},
      {{"X=y"}, 0},
  };
  for (const Case& c : cases) {
    AudioState s;
    ReadTagComments(s, c.comments);
    EXPECT_EQ(s.infoYear, c.year) << c.comments[0];
    s.infoTitle.AssignWide(u"New");
    CommentList merged = MergeTagComments(c.comments, TagComments(s));
    CommentList expected = c.comments;
    // No row has a title, so the new one is appended in the component's spelling, behind the date
    // entries.
    expected.push_back("Title=New");
    EXPECT_EQ(merged, expected) << c.comments[0];
  }
}

}  // namespace
}  // namespace vlm

namespace {

// The keys a host sets through the property map: each gives way to its new
// values in the place and spelling of its first entry; a removed key loses
// every entry; keys left alone stay byte for byte; a read shows every entry
// under its name.
TEST(MergeTagComments, EditedKeysReplaceEveryEntryOfTheirName) {
  const vlm::CommentList file = {"Title=x", "mood=old", "ARTIST=a", "Mood=old2", "label=L", "ISRC=I",
                                 "METADATA_BLOCK_PICTURE=AAAA"};
  vlm::AudioState state;
  vlm::ReadTagComments(state, file);
  // The lookup ignores case and gathers the values of both spellings in file order.
  EXPECT_EQ(vlm::TagValuesOf(state, "MOOD"), (vlm::TagValues{"old", "old2"}));
  EXPECT_EQ(vlm::TagValuesOf(state, "METADATA_BLOCK_PICTURE"), vlm::TagValues{}) << "a picture is no text";
  EXPECT_EQ(vlm::MergeTagComments(file, vlm::TagComments(state)), file) << "nothing edited, nothing changed";

  ASSERT_EQ(vlm::SetTagValues(state, "MOOD", {"new1", "new2"}), S_OK);
  // An empty list removes the key, here spelled "label" in the file.
  ASSERT_EQ(vlm::SetTagValues(state, "LABEL", {}), S_OK);
  ASSERT_EQ(vlm::SetTagValues(state, "BPM", {"120"}), S_OK);
  // ARTIST is also an ordinary tag, whose change replaces the first value only; set through the
  // map, it takes the whole list.
  ASSERT_EQ(vlm::SetTagValues(state, "ARTIST", {"a", "b"}), S_OK);
  // Both new moods stand where "mood=old" was and "Mood=old2" is gone. ARTIST=b comes in behind
  // ARTIST=a, and BPM, new to the file, goes to the end.
  EXPECT_EQ(vlm::MergeTagComments(file, vlm::TagComments(state)),
            (vlm::CommentList{"Title=x", "mood=new1", "mood=new2", "ARTIST=a", "ARTIST=b", "ISRC=I",
                              "METADATA_BLOCK_PICTURE=AAAA", "BPM=120"}));
}

}  // namespace
