// Files made by another encoder, read and rewritten through the component.
#include <gtest/gtest.h>

#include <filesystem>

#include "ogg/ogg_test_util.h"
#include "support/test_support.h"

namespace {

using vlmtest::B;
using vlmtest::Take;

LONG Get(ISonometa2* o, HRESULT (ISonometa2::*get)(LONG*)) {
  // An unlikely start value, so a getter that stores nothing fails the comparison instead of
  // passing as 0.
  LONG v = -12345;
  (o->*get)(&v);
  return v;
}

std::string Text(ISonometa2* o, HRESULT (ISonometa2::*get)(BSTR*)) {
  BSTR s = nullptr;
  (o->*get)(&s);
  return Take(s);
}

TEST(OggFixtures, ChainedFileReadsAndRewrites) {
  vlmtest::TempDir dir;
  std::string path = dir.File("chained.ogg");
  std::filesystem::copy_file(vlmtest::FixturePath("ogg/chained.ogg"), path);
  vlmtest::Bytes before = vlmtest::ReadFile(path);
  // The chained file starts with the bytes of mono8k.ogg, so that file's size is where the second
  // link begins.
  size_t firstLinkSize = vlmtest::ReadFile(vlmtest::FixturePath("ogg/mono8k.ogg")).size();
  vlmtest::Bytes secondLink(before.begin() + (long)firstLinkSize, before.end());

  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  EXPECT_EQ(Get(o.get(), &ISonometa2::get_Frequency), 8000);
  EXPECT_EQ(Get(o.get(), &ISonometa2::get_Channels), 1);
  EXPECT_EQ(Get(o.get(), &ISonometa2::get_Bitrate), 14);
  // The samples of both links are added up: 4205, which at the reported 8000 Hz is 525.6 ms and
  // gives the rounded duration of 526 below.
  EXPECT_EQ(Get(o.get(), &ISonometa2::get_Samples), 2000 + 2205);
  EXPECT_EQ(Get(o.get(), &ISonometa2::get_Duration), 526);
  EXPECT_EQ(Get(o.get(), &ISonometa2::get_Size), (LONG)before.size());
  EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoTitle), "Grüße");
  EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoArtist), "Ärzte");
  LONG year = 0;
  o->get_infoYear(&year);
  EXPECT_EQ(year, 2001);
  // Read directly because the track getter takes a SHORT, which the LONG helper cannot call.
  SHORT track = 0;
  o->get_infoTrack(&track);
  EXPECT_EQ(track, 5);
  EXPECT_EQ(Text(o.get(), &ISonometa2::get_FormatString), "Ogg Vorbis 8000 Hz; Mono; 14 Kbps; ");

  ASSERT_EQ(o->put_infoTitle(B("Neuer Titel ✓").get()), S_OK);
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  vlmtest::Bytes after = vlmtest::ReadFile(path);
  // Compared from the end, since the rewritten first link may have changed its length.
  EXPECT_TRUE(vlmtest::EndsWith(after, secondLink));
  std::vector<vlmtest::OggPageInfo> pages = vlmtest::SplitPages(after);
  ASSERT_FALSE(pages.empty());
  // The first page's serial selects the first link's comments. The object reported just the year
  // 2001, yet the full date must survive, as the year was not changed.
  std::vector<std::string> entries = vlmtest::CommentsOf(after, pages[0].serial).entries;
  // The changed title keeps the file's key; the other entries stay as they were.
  EXPECT_EQ(entries, (std::vector<std::string>{"REPLAYGAIN_TRACK_GAIN=-1.00 dB", "title=Neuer Titel ✓", "artist=Ärzte",
                                               "date=2001-02-03", "tracknumber=5"}));

  // A new object, so the values come from the file and not from what the first one still holds.
  auto again = vlmtest::NewObject();
  ASSERT_EQ(again->GetAudioInformation(B(path).get()), S_OK);
  EXPECT_EQ(Text(again.get(), &ISonometa2::get_infoTitle), "Neuer Titel ✓");
  EXPECT_EQ(Get(again.get(), &ISonometa2::get_Samples), 2000 + 2205);
}

}  // namespace
