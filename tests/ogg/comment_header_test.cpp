// The comment header packet and the list of comments built from the tags.
#include <gtest/gtest.h>

#include "ogg/comment_header.h"
#include "support/test_support.h"

namespace vlm {
namespace {

using vlmtest::Bytes;

TEST(PackCommentHeader, LaysOutTheVorbisCommentHeader) {
  ogg_packet packet;
  // ASSERT, because a failed call may leave the packet unfilled and the lines below read through
  // its pointer.
  ASSERT_TRUE(PackCommentHeader({"Title=t", "K=\xc3\xa4"}, "vendor", &packet));
  Bytes expected = {3};
  vlmtest::PutBytes(expected, "vorbis");
  vlmtest::PutLE32(expected, 6);
  vlmtest::PutBytes(expected, "vendor");
  vlmtest::PutLE32(expected, 2);
  vlmtest::PutLE32(expected, 7);
  vlmtest::PutBytes(expected, "Title=t");
  // Lengths count UTF-8 bytes, not characters: "K=" and the two bytes of the umlaut make 4.
  vlmtest::PutLE32(expected, 4);
  vlmtest::PutBytes(expected, "K=\xc3\xa4");
  expected.push_back(1);  // the framing bit
  EXPECT_EQ(Bytes(packet.packet, packet.packet + packet.bytes), expected);
  // The comment header is the second packet of a Vorbis stream, so it neither begins nor ends it,
  // and as a header it has granule position 0.
  EXPECT_EQ(packet.b_o_s, 0);
  EXPECT_EQ(packet.e_o_s, 0);
  EXPECT_EQ(packet.granulepos, 0);
  // Frees the packet's buffer, so it must follow the last use of the bytes.
  ogg_packet_clear(&packet);
}

TEST(PackCommentHeader, NoCommentsAndNoVendor) {
  ogg_packet packet;
  ASSERT_TRUE(PackCommentHeader({}, "", &packet));
  // Empty parts still write their zero length and zero count: 7 + 4 + 4 + 1 = 16 bytes.
  Bytes expected = {3};
  vlmtest::PutBytes(expected, "vorbis");
  vlmtest::PutLE32(expected, 0);
  vlmtest::PutLE32(expected, 0);
  expected.push_back(1);
  EXPECT_EQ(Bytes(packet.packet, packet.packet + packet.bytes), expected);
  ogg_packet_clear(&packet);
}

struct TagCase {
  // Also becomes the test's name through the lambda at the end of the instantiation, so it must be
  // unique and made of letters, digits or underscores.
  const char* name;
  std::function<void(AudioState&)> set;
  CommentList expected;
};

class TagCommentList : public testing::TestWithParam<TagCase> {};

// Each case fills a default AudioState through its function and compares the whole list, so an
// extra entry or a different order fails too.
TEST_P(TagCommentList, WritesSetTagsInOrder) {
  AudioState s;
  GetParam().set(s);
  EXPECT_EQ(TagComments(s), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TagCommentList,
    testing::Values(
        TagCase{"NothingSet", [](AudioState&) {}, {}},
        TagCase{"NumbersOnlyAbove0",
                [](AudioState& s) {
                  s.infoYear = 0;
                  s.infoTrack = -1;
                  s.infoGenre = 17;  // the number is never written
                },
                {}},
        TagCase{"DateAndTrack",
                [](AudioState& s) {
                  s.infoYear = 2004;
                  s.infoTrack = 12;
                },
                {"Date=2004", "TrackNumber=12"}},
        TagCase{"TextInUtf8UpToAZero",
                [](AudioState& s) {
                  // The explicit length 9 carries the zero and "rest" into the field; the expected
                  // entry stops before the zero.
                  s.infoArtist.AssignWide(std::u16string(u"K\u00f6ln\0rest", 9));
                  s.infoTitle.AssignWide(u"\u65e5");
                },
                {"Title=\xe6\x97\xa5", "Artist=K\xc3\xb6ln"}},
        TagCase{"EveryField",
                [](AudioState& s) {
                  // The fields are set in a different order than the expected list, which shows
                  // that the output order does not follow the assignments.
                  s.infoEncodedBy.AssignWide(u"e");
                  s.infoURL.AssignWide(u"u");
                  s.infoOriginalArtist.AssignWide(u"o");
                  s.infoComposer.AssignWide(u"m");
                  s.infoGenreS.AssignWide(u"g");
                  s.infoCopyright.AssignWide(u"c");
                  s.infoComments.AssignWide(u"n");
                  s.infoArtist.AssignWide(u"a");
                  s.infoTitle.AssignWide(u"t");
                  s.infoAlbum.AssignWide(u"b");
                  s.infoYear = 1;
                  s.infoTrack = 2;
                },
                {"Album=b", "Title=t", "Artist=a", "Comment=n", "Copyright=c", "Genre=g", "Composer=m",
                 "OriginalArtist=o", "URL=u", "EncodedBy=e", "Date=1", "TrackNumber=2"}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ManagedComments, KeyUpToTheEqualsSignInAnyCase) {
  // The whole key has to match, so AlbumArtist is not taken for Album, and an entry without an
  // equals sign has no key at all. An empty value still counts. DESCRIPTION is not managed here,
  // although merging may treat it as the comment.
  const std::pair<const char*, bool> cases[] = {
      {"ALBUM=x", true},          {"album=", true},         {"TrackNumber=3", true},
      {"originalartist=o", true}, {"AlbumArtist=x", false}, {"ALBUM", false},
      {"REPLAYGAIN_TRACK_GAIN=1", false}, {"=album", false}, {"DESCRIPTION=d", false},
  };
  for (auto [entry, managed] : cases) EXPECT_EQ(IsManagedComment(entry), managed) << entry;
}
}  // namespace
}  // namespace vlm
