// What other tools add to FLAC files besides the comments: a cover picture
// (metaflac --import-picture-from), a CD cue sheet (metaflac
// --import-cuesheet-from), and an ID3v2 tag that some taggers write before
// the "fLaC" marker, which FLAC decoders pass over.
#include <gtest/gtest.h>

#include "flac/flac_test_files.h"
#include "support/cue_labels.h"
#include "support/reported_fields.h"

namespace {

using vlmtest::B;
using vlmtest::Make;
using vlmtest::Quote;


TEST(FlacPicture, TheCommentsAndStreamBesideACoverStillRead) {
  vlmtest::TempDir dir;
  std::string path = vlmtest::MakeFlac(dir, "p.flac", "-T TITLE=Cover");
  Make("metaflac --import-picture-from=" + Quote("3||||" + vlmtest::MakePicture(dir)) + " " + Quote(path));
  // Without this check a failed import would leave a plain file, and the test would pass without a
  // picture in it.
  ASSERT_NE(vlmtest::Output("metaflac --list --block-type=PICTURE " + Quote(path)).find("PICTURE"), std::string::npos);
  vlmtest::Reported r = vlmtest::ReadThroughObject(path);
  EXPECT_EQ(r.type, TYPE_FLAC);
  EXPECT_EQ(r.title, "Cover");
  // MakeFlac's default of 3 seconds at 44100 samples each.
  EXPECT_EQ(r.samples, 132300);
}

TEST(FlacCueSheet, EveryIndexBecomesACueAtItsSample) {
  vlmtest::TempDir dir;
  std::string path = vlmtest::MakeFlac(dir, "c.flac", "-T TITLE=Disc");
  Make("metaflac --import-cuesheet-from=" + Quote(vlmtest::MakeCueSheetText(dir)) + " " + Quote(path));
  // mutagen's view of the sheet: every index at its track's offset plus its own.
  std::string expected = vlmtest::Mutagen(
      path, "for t in f.cuesheet.tracks:\n    for i in t.indexes:\n"
            "        print('%d Track %02d' % (t.start_offset + i.index_offset, t.track_number))\n");
  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  std::string seen;
  for (const vlmtest::CueLabel& c : vlmtest::CueLabelsOf(o.get())) seen += std::to_string(c.position) + " " + c.label + "\n";
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(seen, "0 Track 01\n44100 Track 02\n61740 Track 02\n");
}

TEST(FlacId3v2Prefix, TheCommentsBehindItWinOverItsFrames) {
  vlmtest::TempDir dir;
  std::string plain = vlmtest::MakeFlac(dir, "plain.flac", "-T TITLE=Vorbis -T ARTIST=Band");
  // The frame's title differs from the Vorbis title, so the title that is read shows which of the
  // two tags was used.
  vlmtest::Bytes bytes = vlmtest::Id3v2Prefix("From ID3");
  vlmtest::Bytes flac = vlmtest::ReadFile(plain);
  bytes.insert(bytes.end(), flac.begin(), flac.end());
  std::string path = dir.File("prefixed.flac");
  vlmtest::WriteFile(path, bytes);

  vlmtest::Reported r = vlmtest::ReadThroughObject(path);
  EXPECT_EQ(r.type, TYPE_FLAC);
  EXPECT_EQ(r.title, "Vorbis");
  EXPECT_EQ(r.artist, "Band");
  auto probe = vlmtest::Ffprobe(path);
  EXPECT_EQ(r.samples, std::stol(probe["stream.duration_ts"]));
  EXPECT_EQ(r.frequency, std::stol(probe["stream.sample_rate"]));
}

}  // namespace
