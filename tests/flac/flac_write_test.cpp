// Title writes into FLAC files, checked with metaflac, mutagen, ffprobe and
// the decoder: the new title, every other block and comment as it was, the
// same audio.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "flac/flac_test_files.h"
#include "support/reported_fields.h"

namespace {

using vlmtest::B;
using vlmtest::Bytes;
using vlmtest::Make;
using vlmtest::Output;
using vlmtest::Quote;

// metaflac's listing of every block but the comments and the padding, without
// the block numbers and last-block flags that a rewrite may move.
std::string OtherBlocks(const std::string& path) {
  std::string list = Output("metaflac --list --except-block-type=VORBIS_COMMENT,PADDING " + Quote(path));
  // Both lines are cut with their newlines, so a block that is renumbered or no longer the last
  // one still lists the same. A change to the content or the order of the blocks shows up as
  // different text.
  return std::regex_replace(list, std::regex("(METADATA block #[0-9]+|  is last: (true|false))\n"), "");
}

// -map 0:a leaves out a cover picture, which ffmpeg presents as a video stream, so the hash covers
// decoded samples only and says nothing about metadata.
std::string DecodedMd5(const std::string& path) {
  return Output("ffmpeg -v error -i " + Quote(path) + " -map 0:a -f md5 -");
}

// Tells a rewrite in place from a replaced file: a new file renamed over the old path has another
// inode number.
ino_t Inode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

// Reads before it writes, so the object holds the file's other fields and only the title differs.
// A failed read is an EXPECT because ASSERT cannot be used in a function that returns a value.
HRESULT WriteTitle(const std::string& path, const std::string& title) {
  auto o = vlmtest::NewObject();
  EXPECT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  o->put_infoTitle(B(title).get());
  return o->SetAudioInformation(B(path).get());
}

struct Layout {
  const char* name;
  const char* encoderOptions;  // beyond the tags
  // Applied to the made file: a picture, a cue sheet, an ID3v2 tag in front.
  bool picture, cueSheet, id3v2, noComments;
  bool inPlace;  // the new title fits the padding
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

const Layout kLayouts[] = {
    {"padded", "", false, false, false, false, true},
    {"no_padding", "--padding=0", false, false, false, false, false},
    // metaflac puts both between the comments and the padding.
    {"picture_and_cue_sheet", "", true, true, false, false, false},
    {"picture_no_padding", "--padding=0", true, false, false, false, false},
    {"id3v2_prefix", "", false, false, true, false, true},
    {"id3v2_prefix_no_padding", "--padding=0", false, false, true, false, false},
    {"no_comment_block", "", false, false, false, true, true},
};

class FlacTitleWrite : public ::testing::TestWithParam<Layout> {};

TEST_P(FlacTitleWrite, PeersSeeTheTitleAndEverythingElseUnchanged) {
  const Layout& l = GetParam();
  vlmtest::TempDir dir;
  std::string path = vlmtest::MakeFlac(
      dir, "song.flac",
      std::string(l.encoderOptions) + " -T TITLE=Old -T ARTIST=One -T ARTIST=Two -T ALBUM=Platte -T DATE=2003-05-01 "
                                      "-T REPLAYGAIN_TRACK_GAIN=-1.00dB -T musicbrainz_trackid=abc");
  // --dont-use-padding takes the block's bytes out of the file rather than turning them into
  // padding. The encoder's own padding stays, and the new comment block has to fit into it.
  if (l.noComments) Make("metaflac --remove --block-type=VORBIS_COMMENT --dont-use-padding " + Quote(path));
  if (l.picture)
    Make("metaflac --import-picture-from=" + Quote("3||||" + vlmtest::MakePicture(dir)) + " " + Quote(path));
  if (l.cueSheet) Make("metaflac --import-cuesheet-from=" + Quote(vlmtest::MakeCueSheetText(dir)) + " " + Quote(path));
  if (l.id3v2) {
    Bytes bytes = vlmtest::Id3v2Prefix("From ID3");
    Bytes flac = vlmtest::ReadFile(path);
    bytes.insert(bytes.end(), flac.begin(), flac.end());
    vlmtest::WriteFile(path, bytes);
  }
  const Bytes before = vlmtest::ReadFile(path);
  const std::string blocks = OtherBlocks(path), md5 = DecodedMd5(path);
  auto tags = vlmtest::MutagenTags(path);
  const ino_t inode = Inode(path);

  ASSERT_EQ(WriteTitle(path, "Neu ✓"), S_OK);

  const Bytes after = vlmtest::ReadFile(path);
  // In place means the same inode and the same size together. For the other layouts one difference
  // is enough to satisfy this.
  EXPECT_EQ(Inode(path) == inode && after.size() == before.size(), l.inPlace);
  int status = -1;
  Output("metaflac --list " + Quote(path) + " >/dev/null 2>&1", &status);
  EXPECT_EQ(status, 0) << "metaflac rejects the file";
  EXPECT_EQ(OtherBlocks(path), blocks);
  EXPECT_EQ(DecodedMd5(path), md5);
  // Only the title is replaced in the earlier map, so a lost, added or altered value of another
  // key, such as the second ARTIST, makes the comparison fail.
  tags["title"] = "Neu ✓";
  EXPECT_EQ(vlmtest::MutagenTags(path), tags);
  EXPECT_EQ(vlmtest::Ffprobe(path)["format.tag:title"], "Neu ✓");
  if (l.id3v2) {
    Bytes prefix = vlmtest::Id3v2Prefix("From ID3");
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), after.begin()));
  }
  EXPECT_EQ(vlmtest::ReadThroughObject(path).title, "Neu ✓");
  // The next change fits the padding the first one left.
  if (!l.inPlace) {
    // The inode is taken again because the first write may have replaced the file; equal inode and
    // size now show that the second one used the padding.
    const ino_t rewritten = Inode(path);
    ASSERT_EQ(WriteTitle(path, "Noch einmal"), S_OK);
    EXPECT_EQ(Inode(path), rewritten);
    EXPECT_EQ(vlmtest::ReadFile(path).size(), after.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, FlacTitleWrite, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Block offsets as metaflac lists them: after the marker, each block's
// header and body.
std::vector<std::pair<uint64_t, uint64_t>> BlockSpans(const std::string& path) {
  std::string list = Output("metaflac --list " + Quote(path));
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  // Offset 0 holds the 4-byte marker, so this works only for files without an ID3v2 tag in front.
  // Each span is half open: a STREAMINFO of 34 bytes gives 4 to 42, and the next block begins at
  // 42.
  uint64_t at = 4;
  std::smatch m;
  std::string::const_iterator from = list.cbegin();
  while (std::regex_search(from, list.cend(), m, std::regex("\n  length: ([0-9]+)"))) {
    uint64_t length = std::stoull(m[1]);
    spans.push_back({at, at + 4 + length});
    at += 4 + length;
    // Continues behind the digits; m and from hold iterators into list, so list must stay
    // unchanged throughout the loop.
    from = m.suffix().first;
  }
  return spans;
}

TEST(FlacInPlaceWrite, ChangesNoByteOutsideCommentAndPadding) {
  vlmtest::TempDir dir;
  std::string path = vlmtest::MakeFlac(dir, "a.flac", "-T TITLE=Short -T ARTIST=Band");
  const Bytes before = vlmtest::ReadFile(path);
  auto spans = BlockSpans(path);
  ASSERT_EQ(spans.size(), 4u);  // STREAMINFO, SEEKTABLE, VORBIS_COMMENT, PADDING
  // The title grows from 5 to 3000 bytes, so the padding has to give up 2995 bytes.
  ASSERT_EQ(WriteTitle(path, std::string(3000, 'x')), S_OK);
  const Bytes after = vlmtest::ReadFile(path);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    if (i < spans[2].first || i >= spans[3].second) {
      ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(BlockSpans(path).back().second, spans.back().second);
}

TEST(FlacWrite, SeveralValuesOfAKeyStay) {
  vlmtest::TempDir dir;
  std::string path = vlmtest::MakeFlac(dir, "m.flac", "-T TITLE=t -T ARTIST=A -T ARTIST=B -T Genre=Rock");
  ASSERT_EQ(WriteTitle(path, "New"), S_OK);
  EXPECT_EQ(Output("metaflac --export-tags-to=- " + Quote(path)), "TITLE=New\nARTIST=A\nARTIST=B\nGenre=Rock\n");
  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  // One value is set where the file has two: it takes the place of the first ARTIST, and B stays
  // behind it. The other entries keep their order and spelling.
  o->put_infoArtist(B("C").get());
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  EXPECT_EQ(Output("metaflac --export-tags-to=- " + Quote(path)), "TITLE=New\nARTIST=C\nARTIST=B\nGenre=Rock\n");
}

// ffmpeg (and some taggers) write the comment as DESCRIPTION: it reads as the
// comment when there is no COMMENT, and a new comment goes into the entry it
// was read from.
TEST(FlacWrite, DescriptionIsTheCommentWhenThereIsNoComment) {
  // Exactly one of tags and ffmpeg is set; a null tags selects the ffmpeg conversion.
  struct Case {
    const char* name;
    const char* tags;      // "-T KEY=value" options of the encoder
    const char* ffmpeg;    // or the metadata options of an ffmpeg conversion
    const char* read;      // the comment as read
    const char* entry;     // the entry that holds it
    const char* written;   // that entry after a new comment
  };
  const Case cases[] = {
      {"ffmpeg", nullptr, "-metadata title=T -metadata comment='A note'", "A note", "DESCRIPTION=A note",
       "DESCRIPTION=New note"},
      {"description_only", "-T TITLE=T -T DESCRIPTION=Liner", nullptr, "Liner", "DESCRIPTION=Liner",
       "DESCRIPTION=New note"},
      {"comment_first", "-T COMMENT=c -T DESCRIPTION=d", nullptr, "c", "COMMENT=c", "COMMENT=New note"},
      {"comment_after_description", "-T description=d -T Comment=c", nullptr, "c", "Comment=c",
       "Comment=New note"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlmtest::TempDir dir;
    std::string path;
    if (c.tags) {
      path = vlmtest::MakeFlac(dir, "d.flac", c.tags, 1);
    } else {
      std::string wav = dir.File("in.wav");
      Make("sox -n -r 44100 -c 2 -b 16 " + Quote(wav) + " synth 1 sine 330");
      path = dir.File("d.flac");
      Make("ffmpeg -v error -y -i " + Quote(wav) + " " + c.ffmpeg + " -c:a flac " + Quote(path));
    }
    const std::string tags = Output("metaflac --export-tags-to=- " + Quote(path));
    // The replacement below needs the entry to be there: with npos, std::string::replace would
    // throw.
    ASSERT_NE(tags.find(std::string(c.entry) + "\n"), std::string::npos) << tags;
    EXPECT_EQ(vlmtest::ReadThroughObject(path).comments, c.read);

    auto o = vlmtest::NewObject();
    ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
    o->put_infoComments(B("New note").get());
    ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
    // The expected listing is the old one with a single entry swapped, so it also pins the order
    // and the key's spelling: Comment=c becomes Comment=New note and description=d stays.
    std::string expected = tags;
    expected.replace(expected.find(c.entry), std::string(c.entry).size(), c.written);
    EXPECT_EQ(Output("metaflac --export-tags-to=- " + Quote(path)), expected);
    EXPECT_EQ(vlmtest::ReadThroughObject(path).comments, "New note");
  }
}

TEST(FlacWrite, NothingChangedWritesNothing) {
  vlmtest::TempDir dir;
  std::string path = vlmtest::MakeFlac(dir, "u.flac", "-T TITLE=Same -T DATE=2003-05-01 -T TRACKNUMBER=3/12");
  const Bytes before = vlmtest::ReadFile(path);
  struct stat st1 {};
  ::stat(path.c_str(), &st1);
  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  struct stat st2 {};
  ::stat(path.c_str(), &st2);
  EXPECT_EQ(vlmtest::ReadFile(path), before);
  // Equal bytes alone would also result from rewriting the same content, so the modification time
  // has to stand still too, down to the nanoseconds.
  EXPECT_EQ(st1.st_mtim.tv_nsec, st2.st_mtim.tv_nsec);
  EXPECT_EQ(st1.st_mtim.tv_sec, st2.st_mtim.tv_sec);
}

// GetErrorInfo hands over the thread's error object and clears it, so call this right after the
// failing call and once per failure. The text is copied before SysFreeString, since the view
// points into d, and Release gives up the reference received.
std::u16string ErrorText() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return u"<none>";
  BSTR d = nullptr;
  info->GetDescription(&d);
  std::u16string text(vlm::BstrView(d));
  SysFreeString(d);
  info->Release();
  return text;
}

TEST(FlacCueSheetWrite, ChangedCuesAreRefusedAndNothingIsWritten) {
  vlmtest::TempDir dir;
  std::string path = vlmtest::MakeFlac(dir, "c.flac", "-T TITLE=Disc");
  Make("metaflac --import-cuesheet-from=" + Quote(vlmtest::MakeCueSheetText(dir)) + " " + Quote(path));
  // Unchanged cues go along with a title change.
  ASSERT_EQ(WriteTitle(path, "Disc two"), S_OK);
  const Bytes before = vlmtest::ReadFile(path);
  using Change = void (*)(ISonometa2*);
  // Lambdas without captures convert to plain function pointers. They add, delete, rename and move
  // a cue, so each sort of change has to be noticed.
  const Change changes[] = {
      [](ISonometa2* o) { o->InsertCue(100, 0, B("mine").get(), nullptr, nullptr, 0, 0, 0, 0); },
      [](ISonometa2* o) { o->DeleteCue(); },
      [](ISonometa2* o) { o->put_cueLabel(B("Renamed").get()); },
      [](ISonometa2* o) { o->put_cuePosition(5); },
  };
  for (Change change : changes) {
    auto o = vlmtest::NewObject();
    ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
    // The title changes as well, so the refusal has to cover the whole write: saving the title and
    // dropping only the cues would alter the file.
    o->put_infoTitle(B("Never written").get());
    change(o.get());
    EXPECT_TRUE(FAILED(o->SetAudioInformation(B(path).get())));
    EXPECT_NE(ErrorText().find(u"cue points of this format cannot be written"), std::u16string::npos);
    EXPECT_EQ(vlmtest::ReadFile(path), before);
  }
}

}  // namespace

// A rewrite leaves padding for the next change: a tenth of the other
// metadata, at least 4 KiB and at most 64 KiB, whatever pictures it holds.
TEST(FlacRewrite, LeavesATenthOfTheMetadataAsPaddingWithinItsBounds) {
  // A tenth of the small metadata is under 4096, so the lower bound applies. 200000 picture bytes
  // give 20000 plus a tenth of the other blocks, allowed up to 100 bytes here; 1000000 would give
  // 100000 and is cut to 65536.
  const struct {
    const char* name;
    size_t picture;  // bytes of a picture block's data, 0 for none
    uint64_t least, most;
  } cases[] = {
      {"small", 0, 4096, 4096},
      {"tenth", 200000, 20000, 20100},
      {"capped", 1000000, 65536, 65536},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vlmtest::TempDir dir;
    std::string path = vlmtest::MakeFlac(dir, "p.flac", "--padding=0 -T TITLE=Old");
    if (c.picture) {
      std::string picture = dir.File("picture.bin");
      vlmtest::WriteFile(picture, Bytes(c.picture, 0x5A));
      // The data is no real image, so the type, size and depth are given here in full for metaflac
      // not to look for them in the bytes.
      Make("metaflac --import-picture-from=" + Quote("3|image/png||1x1x24|" + picture) + " " + Quote(path));
    }
    ASSERT_EQ(WriteTitle(path, "A title longer than the old one"), S_OK);
    std::smatch m;
    std::string padding = Output("metaflac --list --block-type=PADDING " + Quote(path));
    ASSERT_TRUE(std::regex_search(padding, m, std::regex("\n  length: ([0-9]+)"))) << padding;
    uint64_t length = std::stoull(m[1]);
    EXPECT_GE(length, c.least);
    EXPECT_LE(length, c.most);
  }
}
