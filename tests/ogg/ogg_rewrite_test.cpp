// The comment rewriter: what it writes and what it keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ogg/ogg_format.h"
#include "ogg/ogg_test_util.h"
#include "support/test_support.h"
#include "support/write_through_target.h"
#include "vlm/codepage.h"

namespace vlm {
namespace {

using vlmtest::Bytes;
using vlmtest::OggPageInfo;
using vlmtest::StreamOptions;
using vlmtest::TempDir;
using vlmtest::VorbisPacket;

// Must equal the serial number StreamOptions has by default, because ShortStream does not set one.
// The helpers pick packets by serial, and with another value they would find none.
constexpr uint32_t kSerial = 0x1234;

// Leaves everything but length and comments at the defaults. The length is 44100 + 123 = 44223
// samples.
StreamOptions ShortStream(std::vector<std::string> comments = {}) {
  StreamOptions o;
  o.samples = 44100 + 123;  // not a whole number of blocks: the last one is shortened
  o.comments = std::move(comments);
  return o;
}

using vlmtest::Cat;
using vlmtest::EndsWith;

// Compares packets rather than pages, since a rewrite may lay the same packets out on different
// pages. Packet 1, the comment header, is left out as the one that is meant to change. A failed
// ASSERT ends only this helper, not the test that called it.
void ExpectSamePackets(const Bytes& before, const Bytes& after, uint32_t serial) {
  std::vector<VorbisPacket> in = vlmtest::PacketsOf(before, serial);
  std::vector<VorbisPacket> out = vlmtest::PacketsOf(after, serial);
  ASSERT_EQ(in.size(), out.size());
  ASSERT_GE(in.size(), 3u);
  EXPECT_EQ(in[0].bytes, out[0].bytes) << "identification header";
  EXPECT_EQ(in[2].bytes, out[2].bytes) << "setup header";
  // ASSERT stops at the first differing packet, so a shifted stream does not report every packet
  // after it.
  for (size_t i = 3; i < in.size(); ++i) ASSERT_EQ(in[i].bytes, out[i].bytes) << "audio packet " << i;
}

// Fills each text tag and both numbers with values the round-trip test expects back. Umlauts,
// Cyrillic and Japanese make sure the texts pass through UTF-8 and not through a code page.
void SetEveryTag(AudioState& s) {
  s.infoAlbum.AssignWide(u"Album ä");
  s.infoTitle.AssignWide(u"Grüße aus Köln");
  s.infoArtist.AssignWide(u"Чайковский");
  s.infoComments.AssignWide(u"comment");
  s.infoCopyright.AssignWide(u"© 2004");
  s.infoGenreS.AssignWide(u"Rock");
  s.infoComposer.AssignWide(u"日本語");
  s.infoOriginalArtist.AssignWide(u"original");
  s.infoURL.AssignWide(u"http://example.org/");
  s.infoEncodedBy.AssignWide(u"encoder");
  s.infoYear = 2004;
  s.infoTrack = 7;
}

TEST(OggRewrite, RoundTripKeepsTagsPacketsSerialAndOtherComments) {
  TempDir dir;
  std::string path = dir.File("song.ogg");
  // The input mixes known keys in several spellings, a repeated artist, and keys that belong to no
  // tag and so have to survive.
  Bytes before = vlmtest::MakeVorbisStream(ShortStream(
      {"ARTIST=old", "REPLAYGAIN_TRACK_GAIN=-3.20 dB", "artist=older", "METADATA_BLOCK_PICTURE=AAAA",
       "ALBUMARTIST=band", "Date=1999", "MUSICBRAINZ_TRACKID=abc"}));
  vlmtest::WriteFile(path, before);
  FileName name{nullptr, path};
  {
    // This state is gone before the file is read back, so the values checked below can only come
    // from the file.
    AudioState s;
    SetEveryTag(s);
    vlmtest::WriteThroughTarget(WriteOggVorbisFile, s, name);
  }
  Bytes after = vlmtest::ReadFile(path);
  // Guards against a write that did nothing, which would let the packet comparison pass trivially.
  ASSERT_NE(before, after);

  AudioState r;
  r.Type = TYPE_OGG;
  ReadOggVorbisFile(r, vlmtest::FileOnDisk(name.path), name);
  EXPECT_EQ(r.Type, TYPE_OGG);
  EXPECT_EQ(r.infoAlbum.view(), u"Album ä");
  EXPECT_EQ(r.infoTitle.view(), u"Grüße aus Köln");
  EXPECT_EQ(r.infoArtist.view(), u"Чайковский");
  EXPECT_EQ(r.infoComments.view(), u"comment");
  EXPECT_EQ(r.infoCopyright.view(), u"© 2004");
  EXPECT_EQ(r.infoGenreS.view(), u"Rock");
  EXPECT_EQ(r.infoComposer.view(), u"日本語");
  EXPECT_EQ(r.infoOriginalArtist.view(), u"original");
  EXPECT_EQ(r.infoURL.view(), u"http://example.org/");
  EXPECT_EQ(r.infoEncodedBy.view(), u"encoder");
  EXPECT_EQ(r.infoYear, 2004);
  EXPECT_EQ(r.infoTrack, 7);
  // The length is derived from granule positions, so this also shows that the rewrite kept the
  // final one.
  EXPECT_EQ(r.Samples, 44100 + 123);

  ExpectSamePackets(before, after, kSerial);
  for (const OggPageInfo& p : vlmtest::SplitPages(after)) EXPECT_EQ(p.serial, kSerial);

  vlmtest::ParsedComments was = vlmtest::CommentsOf(before, kSerial);
  vlmtest::ParsedComments now = vlmtest::CommentsOf(after, kSerial);
  // Entries and vendor mean something only if the new comment header could be parsed.
  ASSERT_TRUE(now.ok);
  EXPECT_EQ(now.vendor, was.vendor);
  // Changed values stay in their entries (the second ARTIST too); new keys follow.
  EXPECT_EQ(now.entries,
            (std::vector<std::string>{"ARTIST=Чайковский", "REPLAYGAIN_TRACK_GAIN=-3.20 dB", "artist=older",
                                      "METADATA_BLOCK_PICTURE=AAAA", "ALBUMARTIST=band", "Date=2004",
                                      "MUSICBRAINZ_TRACKID=abc", "Album=Album ä", "Title=Grüße aus Köln",
                                      "Comment=comment", "Copyright=© 2004", "Genre=Rock", "Composer=日本語",
                                      "OriginalArtist=original", "URL=http://example.org/", "EncodedBy=encoder",
                                      "TrackNumber=7"}));
}

// The written list is the full set of tags: ARTIST is missing from it and is removed, while
// REPLAYGAIN_TRACK_GAIN is no tag of ours and stays. The changed title keeps the file's lower-case
// key.
TEST(OggRewrite, ChangedEntriesKeepTheirKeyEmptiedOnesGoOthersStay) {
  Bytes before = vlmtest::MakeVorbisStream(ShortStream({"ARTIST=x", "REPLAYGAIN_TRACK_GAIN=y", "title=old"}));
  CommentList list;
  AddTagComment(list, "Title", u"t");
  std::optional<Bytes> after = vlmtest::RewriteInMemory(before, list);
  ASSERT_TRUE(after);
  vlmtest::ParsedComments now = vlmtest::CommentsOf(*after, kSerial);
  EXPECT_EQ(now.entries, (std::vector<std::string>{"REPLAYGAIN_TRACK_GAIN=y", "title=t"}));
  EXPECT_EQ(now.vendor, vlmtest::CommentsOf(before, kSerial).vendor);
}

// An unchanged year or track number keeps the file's fuller text.
TEST(OggRewrite, UnchangedNumbersKeepTheFilesText) {
  struct Case {
    CommentList written;
    std::vector<std::string> expected;
  };
  // 2003 equals the number leading "2003-05-01", so that entry is left alone, and likewise 3 for
  // "3/12". With 2004 and 4 the values are replaced whole but the keys keep the file's spelling.
  // An empty list removes both entries.
  const Case cases[] = {
      {{"Date=2003", "TrackNumber=3"}, {"DATE=2003-05-01", "tracknumber=3/12"}},
      {{"Date=2004", "TrackNumber=4"}, {"DATE=2004", "tracknumber=4"}},
      {{}, {}},
  };
  Bytes before = vlmtest::MakeVorbisStream(ShortStream({"DATE=2003-05-01", "tracknumber=3/12"}));
  for (const Case& c : cases) {
    std::optional<Bytes> after = vlmtest::RewriteInMemory(before, c.written);
    ASSERT_TRUE(after);
    EXPECT_EQ(vlmtest::CommentsOf(*after, kSerial).entries, c.expected);
  }
}

TEST(OggRewrite, HeadersStandAloneAndAudioStartsAFreshPage) {
  Bytes before = vlmtest::MakeVorbisStream(ShortStream({"TITLE=x"}));
  // The longer title makes the comment header grow, so the pages after it cannot simply stay as
  // they were laid out.
  std::optional<Bytes> after = vlmtest::RewriteInMemory(before, {"Title=a much longer title than before"});
  ASSERT_TRUE(after);
  std::vector<OggPageInfo> pages = vlmtest::SplitPages(*after);
  ASSERT_GE(pages.size(), 3u);
  EXPECT_TRUE(pages[0].bos);
  EXPECT_EQ(pages[0].packetsEnding, 1);
  EXPECT_EQ(pages[0].granule, 0);
  // The comment packet has to begin on a page of its own, right after the identification page.
  EXPECT_FALSE(pages[1].continued);
  // Adds up the packets ending on each page from page 1 on, until the comment and setup headers
  // are both done; headersDone is then the page where the setup header ends. If audio packets
  // ended there too, the sum would pass 2 and the check below would fail.
  size_t headersDone = 1;
  int ended = 0;
  while (headersDone < pages.size() && (ended += pages[headersDone].packetsEnding) < 2) ++headersDone;
  ASSERT_LT(headersDone + 1, pages.size());
  EXPECT_EQ(ended, 2) << "the last header page holds no audio";
  // Header pages carry no samples, so their granule position is 0.
  EXPECT_EQ(pages[headersDone].granule, 0);
  EXPECT_FALSE(pages[headersDone + 1].continued);
  EXPECT_TRUE(pages.back().eos);
}

// For every audio page: its granule position and the samples counted from the
// block sizes of the packets completed up to it.
struct PageCount {
  int64_t granule;
  int64_t counted;
};

// Recomputes the sample count independently of the rewriter. Pages go through libogg to get
// packets back, the three headers give libvorbis the block sizes, and each audio packet then adds
// to a running total that is noted once per page.
std::vector<PageCount> AudioPageCounts(const Bytes& file, uint32_t serial) {
  std::vector<PageCount> out;
  std::vector<VorbisPacket> packets = vlmtest::PacketsOf(file, serial);
  // Without all three headers the block sizes are unknown. Returning here, before anything is
  // initialised, leaves nothing to clear.
  if (packets.size() < 3) return out;
  vorbis_info vi;
  vorbis_comment vc;
  vorbis_info_init(&vi);
  vorbis_comment_init(&vc);
  ogg_stream_state os;
  ogg_stream_init(&os, (int)serial);
  int headers = 0;
  long previous = 0;
  int64_t counted = 0;
  for (const OggPageInfo& p : vlmtest::SplitPages(file)) {
    if (p.serial != serial) continue;
    ogg_page page = vlmtest::AsOggPage(p);
    ogg_stream_pagein(&os, &page);
    ogg_packet op;
    bool audio = false;
    // The result is 0 when the packet goes on in the next page and -1 after a gap; both end the
    // loop for this page.
    while (ogg_stream_packetout(&os, &op) == 1) {
      // The first three packets are headers: they set up the block sizes and add no samples.
      if (headers < 3) {
        vorbis_synthesis_headerin(&vi, &vc, &op);
        ++headers;
        continue;
      }
      long current = vorbis_packet_blocksize(&vi, &op);
      // Adjacent blocks overlap, so a packet completes a quarter of the two block sizes together:
      // 256 followed by 2048 gives 2304 / 4 = 576 samples. The first audio packet has no
      // predecessor and gives none.
      if (previous) counted += (previous + current) / 4;
      previous = current;
      audio = true;
    }
    // A page on which no audio packet ends has no granule position to compare, so it is left out.
    if (audio) out.push_back({p.granule, counted});
  }
  ogg_stream_clear(&os);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

struct GranuleCase {
  const char* name;
  // Zero leaves the page layout to libogg; otherwise pages are made with this number of packets.
  int inputPacketsPerPage;
  // Added to the stream's granule positions, as in a recording cut from the middle of a longer
  // one.
  int64_t offset;
  long samples;
};

class OggRewriteGranules : public testing::TestWithParam<GranuleCase> {};

// A packet that ended an input page keeps its granule position; every other
// page gets the running count, and the shortened last block keeps the input's
// smaller total.
TEST_P(OggRewriteGranules, FollowTheRunningCount) {
  const GranuleCase& c = GetParam();
  StreamOptions o = ShortStream();
  o.samples = c.samples;
  o.packetsPerPage = c.inputPacketsPerPage;
  o.granuleOffset = c.offset;
  Bytes before = vlmtest::MakeVorbisStream(o);
  std::optional<Bytes> after = vlmtest::RewriteInMemory(before, {"Title=x"});
  ASSERT_TRUE(after);
  ExpectSamePackets(before, *after, kSerial);
  std::vector<PageCount> in = AudioPageCounts(before, kSerial);
  std::vector<PageCount> out = AudioPageCounts(*after, kSerial);
  // The loop below leaves out the last page, so with a single page it would check nothing.
  ASSERT_GE(out.size(), 2u);
  // The last page is excluded because its position lies below the count of its blocks.
  for (size_t i = 0; i + 1 < out.size(); ++i)
    EXPECT_EQ(out[i].granule, c.offset + out[i].counted) << "page " << i << " of " << out.size();
  EXPECT_EQ(out.back().granule, in.back().granule);
  // For the stream that starts above zero this is 441000 + 88323 = 529323.
  EXPECT_EQ(out.back().granule, c.offset + c.samples);
  // The count adds whole blocks, so it must exceed the true total; otherwise the stream would not
  // exercise the shortened end at all.
  EXPECT_LT(out.back().granule, c.offset + out.back().counted) << "the last block is shortened";
}

// The sample counts are odd numbers so that the stream ends inside a block. The small layouts give
// the input many pages whose positions have to be carried over to a different paging.
INSTANTIATE_TEST_SUITE_P(Layouts, OggRewriteGranules,
                         testing::Values(GranuleCase{"LibOggPages", 0, 0, 88200 + 123},
                                         GranuleCase{"SmallInputPages", 3, 0, 88200 + 123},
                                         GranuleCase{"OnePacketPages", 1, 0, 44100 + 5},
                                         GranuleCase{"StartsAboveZero", 3, 441000, 88200 + 123}),
                         [](const auto& i) { return std::string(i.param.name); });

// Only the first link gets the new artist. The second must follow byte for byte, its own comments
// included, and its different serial keeps it out of the packet comparison.
TEST(OggRewrite, ChainedFileKeepsItsSecondLink) {
  TempDir dir;
  std::string path = dir.File("chain.ogg");
  StreamOptions second = ShortStream({"ARTIST=second"});
  second.serial = 0x5678;
  second.rate = 22050;
  second.nominalBitrate = 64000;
  Bytes link2 = vlmtest::MakeVorbisStream(second);
  Bytes before = Cat(vlmtest::MakeVorbisStream(ShortStream({"ARTIST=first"})), link2);
  vlmtest::WriteFile(path, before);
  AudioState s;
  s.infoArtist.AssignWide(u"new");
  vlmtest::WriteThroughTarget(WriteOggVorbisFile, s, FileName{nullptr, path});
  Bytes after = vlmtest::ReadFile(path);
  EXPECT_TRUE(EndsWith(after, link2));
  ExpectSamePackets(before, after, kSerial);
  AudioState r;
  ReadOggVorbisFile(r, vlmtest::FileOnDisk(path), FileName{nullptr, path});
  // Both links still count: 2 * 44223 = 88446 samples.
  EXPECT_EQ(r.Samples, 2 * (44100 + 123));
  EXPECT_EQ(r.infoArtist.view(), u"new");
}

TEST(OggRewrite, BytesAfterTheStreamStay) {
  Bytes junk(128, 'J');
  // "TAG" followed by filler up to 128 bytes has the shape of an ID3v1 tag, which other programs
  // append to files.
  junk[0] = 'T', junk[1] = 'A', junk[2] = 'G';
  Bytes before = Cat(vlmtest::MakeVorbisStream(ShortStream()), junk);
  std::optional<Bytes> after = vlmtest::RewriteInMemory(before, {"Title=x"});
  ASSERT_TRUE(after);
  EXPECT_TRUE(EndsWith(*after, junk));
}

// A page of another logical stream.
Bytes OtherStreamPage(uint32_t serial, int sequence, bool bos, bool eos, const std::string& body) {
  // The sequence number also serves as the granule position, so each page of the stream differs in
  // its header as well as its body.
  return vlmtest::OnePacketPage(serial, (uint32_t)sequence, Bytes(body.begin(), body.end()), sequence, bos, eos);
}

TEST(OggRewrite, PagesOfOtherStreamsPassUnchanged) {
  Bytes vorbis = vlmtest::MakeVorbisStream(ShortStream());
  std::vector<OggPageInfo> pages = vlmtest::SplitPages(vorbis);
  // Enough pages for the other stream to be mixed in among the audio pages, not only among the
  // headers.
  ASSERT_GT(pages.size(), 5u);
  std::vector<Bytes> others;
  Bytes before;
  for (size_t i = 0; i < pages.size(); ++i) {
    before.insert(before.end(), pages[i].bytes.begin(), pages[i].bytes.end());
    // The foreign stream's first page comes directly after the Vorbis one because Ogg wants the
    // first pages of all streams together, ahead of any other page. The rest follow the
    // odd-numbered pages.
    if (i == 0 || i % 2 == 1) {
      // The vector's size before the push is the next sequence number: 0, 1, 2 and so on.
      others.push_back(OtherStreamPage(99, (int)others.size(), i == 0, i + 1 == pages.size(),
                                       "other stream page " + std::to_string(i)));
      before.insert(before.end(), others.back().begin(), others.back().end());
    }
  }
  std::optional<Bytes> after = vlmtest::RewriteInMemory(before, {"Title=x"});
  ASSERT_TRUE(after);
  ExpectSamePackets(before, *after, kSerial);
  std::vector<Bytes> seen;
  std::vector<OggPageInfo> out = vlmtest::SplitPages(*after);
  for (const OggPageInfo& p : out)
    if (p.serial == 99) seen.push_back(p.bytes);
  // Compares whole pages in order, so a renumbered page or changed checksum in the other stream
  // would fail too.
  EXPECT_EQ(seen, others);
  ASSERT_GE(out.size(), 2u);
  EXPECT_TRUE(out[1].bos) << "the other stream's first page stays among the first pages";
}

// The second run finds its own output, with the title already present and the pages already laid
// out its way, and must change nothing: neither the order of entries nor the paging.
TEST(OggRewrite, RewritingTwiceGivesTheSameBytes) {
  Bytes before = vlmtest::MakeVorbisStream(ShortStream({"ARTIST=x"}));
  std::optional<Bytes> once = vlmtest::RewriteInMemory(before, {"Title=t", "Artist=a"});
  ASSERT_TRUE(once);
  std::optional<Bytes> twice = vlmtest::RewriteInMemory(*once, {"Title=t", "Artist=a"});
  ASSERT_TRUE(twice);
  EXPECT_EQ(*once, *twice);
}

TEST(OggRewrite, KeepsPermissionsAndLeavesOtherFilesAlone) {
  TempDir dir;
  std::string path = dir.File("song.ogg");
  vlmtest::WriteFile(path, vlmtest::MakeVorbisStream(ShortStream()));
  // An unusual mode, set explicitly, shows whether a replacement file takes over the original's
  // permissions instead of the default ones.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // The name a fixed-name temporary file would take is a file of the user's.
  vlmtest::WriteFile(dir.File("song.ogg.ogg"), std::string("mine"));
  AudioState s;
  s.infoTitle.AssignWide(u"t");
  vlmtest::WriteThroughTarget(WriteOggVorbisFile, s, FileName{nullptr, path});
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits, which stat reports in the same field.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(vlmtest::ReadFile(dir.File("song.ogg.ogg")), Bytes({'m', 'i', 'n', 'e'}));
  // The full listing also proves that no temporary file was left behind.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"song.ogg", "song.ogg.ogg"}));
  EXPECT_EQ(vlmtest::CommentsOf(vlmtest::ReadFile(path), kSerial).entries, std::vector<std::string>{"Title=t"});
}

}  // namespace
}  // namespace vlm
