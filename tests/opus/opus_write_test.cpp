// Title writes into Ogg Opus files, checked with opusinfo, mutagen, ffprobe
// and opusfile: the new title, the other comments, the audio and later links
// as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "opus/opus_oracle.h"
#include "support/peer_tools.h"
#include "support/reported_fields.h"
#include "support/test_support.h"

namespace {

using vlmtest::B;
using vlmtest::Bytes;
using vlmtest::Make;
using vlmtest::Output;
using vlmtest::Quote;

struct Case {
  const char* name;
  const char* file;
  // The command may join several steps with `&&`; each "D/" in it becomes the test's own directory
  // before it runs.
  const char* maker;  // "D/" stands for the directory; the input is D/in.wav
  const char* link;   // a file whose bytes end the made one, or ""
};

// Names the case in GoogleTest's messages instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"opusenc", "out.opus",
     "opusenc --quiet --title Alt --artist A --artist B --comment REPLAYGAIN_TRACK_GAIN=-1dB D/in.wav D/out.opus", ""},
    {"opusenc_no_padding", "out.opus",
     "opusenc --quiet --padding 0 --title Alt --artist A --album Platte D/in.wav D/out.opus", ""},
    {"ffmpeg_named_ogg", "out.ogg",
     "ffmpeg -v error -i D/in.wav -metadata title=Alt -metadata artist=A -c:a libopus D/out.ogg", ""},
    {"chained", "out.opus",
     "opusenc --quiet --serial 11 --title Alt --artist A D/in.wav D/a.opus && "
     "opusenc --quiet --serial 12 --title Second D/in.wav D/b.opus && cat D/a.opus D/b.opus > D/out.opus",
     "b.opus"},
};

// Hashes the decoded samples, not the file, so a write may move pages or renumber them and the
// hash still matches as long as the audio decodes the same.
std::string DecodedMd5(const std::string& path) {
  return Output("ffmpeg -v error -i " + Quote(path) + " -map 0:a -f md5 -");
}

class OpusTitleWrite : public ::testing::TestWithParam<Case> {};

// Takes tags, audio hash and sample count before the write, changes only the title through the
// object, then asks each peer again. The snapshots have to come first, because the write goes to
// the same path.
TEST_P(OpusTitleWrite, PeersSeeTheTitleAndEverythingElseUnchanged) {
  const Case& c = GetParam();
  vlmtest::TempDir dir;
  Make("sox -n -r 48000 -c 2 -b 16 " + Quote(dir.File("in.wav")) + " synth 2 sine 300 sine 500");
  Make(vlmtest::InDir(c.maker, dir.path() + "/"));
  const std::string path = dir.File(c.file);
  auto tags = vlmtest::MutagenTags(path);
  const std::string md5 = DecodedMd5(path);
  const long long samples = vlmtest::ViewWithOpusfile(path).samples;

  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  // The check mark lies outside Latin-1 and takes three bytes in UTF-8, so a title narrowed to a
  // single-byte code page on its way to the file would not compare equal.
  o->put_infoTitle(B("Neu ✓").get());
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);

  // Starts at a failing value, so a run that sets no status does not pass for a success. Joining
  // stderr to stdout puts warnings into the searched text wherever opusinfo prints them.
  int status = -1;
  std::string info = Output("opusinfo " + Quote(path) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << info;
  EXPECT_EQ(info.find("WARNING"), std::string::npos) << info;
  // Only the title is replaced in the old snapshot, and the whole map is then compared: a lost,
  // added or altered comment, such as the replay gain one, fails the test as surely as a wrong
  // title.
  tags["title"] = "Neu ✓";
  EXPECT_EQ(vlmtest::MutagenTags(path), tags);
  EXPECT_EQ(vlmtest::Ffprobe(path)["stream.tag:title"], "Neu ✓");
  EXPECT_EQ(DecodedMd5(path), md5);
  EXPECT_EQ(vlmtest::ViewWithOpusfile(path).samples, samples);
  EXPECT_EQ(vlmtest::ReadThroughObject(path).title, "Neu ✓");
  // Only the chained case names a link. Its bytes were appended last by `cat`, so they must still
  // be the tail of the file, byte for byte, even if the first link changed its length.
  if (*c.link) {
    Bytes link = vlmtest::ReadFile(dir.File(c.link)), after = vlmtest::ReadFile(path);
    // Guards the iterator arithmetic below: with a file shorter than the link, `after.end() -
    // link.size()` would point before the beginning.
    ASSERT_GE(after.size(), link.size());
    EXPECT_TRUE(std::equal(link.begin(), link.end(), after.end() - (long)link.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Encoders, OpusTitleWrite, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpusWrite, SeveralValuesStayAndAFittingChangeIsInPlace) {
  vlmtest::TempDir dir;
  Make("sox -n -r 48000 -c 1 -b 16 " + Quote(dir.File("in.wav")) + " synth 1 sine 300");
  const std::string path = dir.File("a.opus");
  Make("opusenc --quiet --title T --artist A --artist B " + Quote(dir.File("in.wav")) + " " + Quote(path));
  const Bytes before = vlmtest::ReadFile(path);
  // Keeps the inode from before the write, to be compared with the one after it.
  struct stat st {};
  ::stat(path.c_str(), &st);
  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  o->put_infoArtist(B("C").get());
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  // Setting the artist replaces the first of the two values, A, and keeps the second. The helper
  // shows several values of one key joined by a newline.
  EXPECT_EQ(vlmtest::MutagenTags(path)["artist"], "C\nB");
  struct stat after {};
  ::stat(path.c_str(), &after);
  // The same inode means the file was written into, not replaced by a new one renamed over it; the
  // equal size below means nothing after the tags had to move.
  EXPECT_EQ(after.st_ino, st.st_ino);
  EXPECT_EQ(vlmtest::ReadFile(path).size(), before.size());
  // Nothing changed: nothing is written.
  const Bytes written = vlmtest::ReadFile(path);
  // Saves again with the same object and no new read, so the artist it holds is already the one in
  // the file.
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  EXPECT_EQ(vlmtest::ReadFile(path), written);
}

}  // namespace

namespace {

// The offset after each Ogg page of the bytes, from the page headers.
std::vector<size_t> PageEnds(const Bytes& file) {
  // Steps from header to header. A page is 27 fixed bytes, the last of them the number of
  // segments, then one length byte per segment, then the body, whose size is the sum of those
  // lengths. A page with one segment of 19 bytes, as an OpusHead with mapping family 0 has, ends
  // at 27 + 1 + 19 = 47.
  std::vector<size_t> ends;
  for (size_t at = 0; at + 27 <= file.size();) {
    size_t segments = file[at + 26], body = 0;
    // The length table has to lie inside the file before it is summed. The body is not checked, so
    // a cut last page gives an end past the file's size; the caller compares the last end with the
    // size for this reason.
    if (at + 27 + segments > file.size()) break;
    for (size_t i = 0; i < segments; ++i) body += file[at + 27 + i];
    at += 27 + segments + body;
    ends.push_back(at);
  }
  return ends;
}

TEST(OpusInPlaceWrite, ChangesNoByteOutsideTheTagsPage) {
  vlmtest::TempDir dir;
  Make("sox -n -r 48000 -c 2 -b 16 " + Quote(dir.File("in.wav")) + " synth 3 sine 300 sine 500");
  const std::string path = dir.File("a.opus");
  Make("opusenc --quiet --title Short --artist Band " + Quote(dir.File("in.wav")) + " " + Quote(path));
  const Bytes before = vlmtest::ReadFile(path);
  const std::vector<size_t> pages = PageEnds(before);
  // The checks below index the first two ends, and there must be audio pages behind them to
  // compare.
  ASSERT_GT(pages.size(), 3u);
  ASSERT_EQ(pages.back(), before.size());
  // Replaces a five-letter title, so the comment grows by 295 bytes that have to come out of the
  // padding for the file to keep its size.
  const std::string title(300, 't');  // fits the padding opusenc leaves
  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  o->put_infoTitle(B(title).get());
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  const Bytes after = vlmtest::ReadFile(path);
  // Must stop the test on a difference: the comparisons below run over ranges of `before` and read
  // as many bytes from `after`.
  ASSERT_EQ(after.size(), before.size());
  // The OpusHead page and every page from the first audio page on are as they were.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + (long)pages[0], after.begin()));
  // Bytes from `pages[0]` up to `pages[1]`, the second page, are the only ones left out of the two
  // comparisons; the tags and that page's checksum are there.
  EXPECT_TRUE(std::equal(before.begin() + (long)pages[1], before.end(), after.begin() + (long)pages[1]));
  // Without this a write that did nothing would pass the byte comparisons.
  EXPECT_NE(before, after);
  EXPECT_EQ(vlmtest::MutagenTags(path)["title"], title);
  EXPECT_EQ(vlmtest::MutagenTags(path)["artist"], "Band");
}

}  // namespace
