// SaveFile: tags and markers written, everything else kept byte for byte,
// and the original untouched whenever the write cannot complete.
#include <gtest/gtest.h>

#include "asf_file.h"
#include "support/failing_writes.h"
#include "vlm/codepage.h"
#include "vlm/endian.h"
#include "wmameta/asf_builder.h"
#include "wmameta/saved_file_checks.h"
#include "wmameta/wma_object_helpers.h"

namespace {

using asftest::CopyFixture;
using asftest::MarkerSeen;
using asftest::RealObjectCount;
using asftest::StoredObjectCount;
using asftest::Tail;
using vlmtest::B;
using vlmtest::Bytes;
using vlmtest::TempDir;

// The positions follow the getter and setter tables behind Tags and PutTags, so index 4 is the
// genre, 6 the year and 8 the track.
const std::vector<std::string> kNewTags = {"New Album", "New Artist",     "New comment",  "(c) New",
                                           "Jazz",      "New Title",      "1999",         "http://new.example/",
                                           "12",        "Encoder Person", "New Composer", "New Original"};

// Swaps the whole marker list. The count is read once before the loop because each RemoveMarker
// call shortens the list.
void ReplaceMarkers(IWmaMetadata* m, const std::vector<MarkerSeen>& markers) {
  LONG count = 0;
  m->get_MarkerCount(&count);
  for (LONG i = 0; i < count; ++i) m->RemoveMarker();
  for (const MarkerSeen& k : markers) EXPECT_EQ(m->AddMarker(B(k.name).get(), k.seconds), S_OK);
}

TEST(WmaSave, WriteAndReadBackKeepsTheAudioAndFixesTheHeader) {
  for (const char* fixture : {"tagged.wma", "plain.wma"}) {
    SCOPED_TRACE(fixture);
    // A fresh directory for each fixture lets the listing below show any temporary file the save
    // leaves behind.
    TempDir dir;
    std::string path = CopyFixture(dir, fixture);
    Bytes before = vlmtest::ReadFile(path);
    {
      // This object lives only inside the block, so the values checked further down come from a
      // second object that has read the saved file.
      auto m = asftest::NewWmaMetadata();
      ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
      asftest::PutTags(m.get(), kNewTags);
      ReplaceMarkers(m.get(), {{"One", 1}, {"Two", 2}});
      EXPECT_EQ(m->SaveFile(B(path).get()), S_OK);
    }
    Bytes after = vlmtest::ReadFile(path);
    EXPECT_EQ(Tail(after), Tail(before));
    // The header grows, so the file size stored in the File Properties must be brought up to the
    // new total.
    EXPECT_EQ(asftest::ParseFile(after)->header->fileProperties()->fileSize(), after.size());
    EXPECT_EQ(StoredObjectCount(after), RealObjectCount(after));
    // Both gain a Padding Object for the next edit; the plain file also a
    // Content Description, an ECD and a Marker Object.
    EXPECT_EQ(RealObjectCount(after), RealObjectCount(before) + 1 + (std::string(fixture) == "plain.wma" ? 3 : 0));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{fixture});

    auto m = asftest::NewWmaMetadata();
    ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
    EXPECT_EQ(asftest::Tags(m.get()), kNewTags);
    EXPECT_EQ(asftest::Markers(m.get()), (std::vector<MarkerSeen>{{"One", 1}, {"Two", 2}}));
    LONG duration = 0;
    m->get_Duration(&duration);
    EXPECT_GT(duration, 900);

    // Saving what the file already holds changes nothing, and says so.
    asftest::PutTags(m.get(), kNewTags);
    // The markers are removed and added again with the same values, so the save must compare
    // content and not merely note that setters were called. S_FALSE is a success code, which is
    // why the exact value is checked.
    ReplaceMarkers(m.get(), {{"One", 1}, {"Two", 2}});
    EXPECT_EQ(m->SaveFile(B(path).get()), S_FALSE);
    EXPECT_EQ(vlmtest::ReadFile(path), after);
  }
}

TEST(WmaSave, SecondCopiesOfAValueFollowIt) {
  // ffmpeg writes the title twice (Content Description and a lowercase
  // "title"), the year as "date"; a Metadata Library may hold the album.
  TempDir dir;
  std::string path = dir.File("copies.wma");
  vlmtest::WriteFile(
      path, asftest::TypicalFile(
                {asftest::ContentDescription({"Old"}),
                 asftest::ExtendedContentDescription({asftest::Text("title", "Old"), asftest::Text("date", "2001")}),
                 asftest::HeaderExtension({asftest::MetadataLibrary({asftest::Text("WM/AlbumTitle", "Old Album")})})}));
  auto m = asftest::NewWmaMetadata();
  ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
  // Each setter is called once, while the checks below look for its value in each place that held
  // the old one.
  m->put_Title(B("New").get());
  m->put_Year(B("2002").get());
  m->put_Album(B("New Album").get());
  ASSERT_EQ(m->SaveFile(B(path).get()), S_OK);

  auto file = asftest::ParseFile(vlmtest::ReadFile(path));
  const vlm::asf::AsfHeader& h = *file->header;
  EXPECT_EQ(h.contentDescription()->field(vlm::asf::kCdTitle), u"New");
  auto* ecd = h.extendedContentDescription();
  EXPECT_EQ(ecd->Find(u"title")->Text(), u"New");
  EXPECT_EQ(ecd->Find(u"date")->Text(), u"2002");
  // The file had only "date", so the year must now stand under both names with the same value.
  EXPECT_EQ(ecd->Find(u"WM/Year")->Text(), u"2002");
  // The library copy is updated in place rather than duplicated in the ECD.
  EXPECT_EQ(h.headerExtension()->metadataObjects().at(0)->Find(u"WM/AlbumTitle")->Text(), u"New Album");
  EXPECT_FALSE(ecd->Has(u"WM/AlbumTitle"));
}

// One stored attribute, one tag to put and the expected outcome. The name also becomes the test's
// suffix, so it may hold only letters, digits and underscores.
struct StoredValueCase {
  const char* name;
  asftest::Attribute stored;
  int field;  // index in the interface's order
  const char* put;
  const char* expectRead;  // after the save
  // Checked only if the attribute is still present under its stored name after the save.
  uint16_t expectType;
  bool fileUnchanged;
};

class WmaStoredValues : public testing::TestWithParam<StoredValueCase> {};

TEST_P(WmaStoredValues, KeepTheirTypeAndOnlyChangeWhenTheValueDoes) {
  const StoredValueCase& c = GetParam();
  TempDir dir;
  std::string path = dir.File("v.wma");
  vlmtest::WriteFile(path, asftest::TypicalFile({asftest::ExtendedContentDescription({c.stored})}));
  Bytes before = vlmtest::ReadFile(path);
  auto m = asftest::NewWmaMetadata();
  ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
  // All twelve tags are read and put back with just one replaced, so setting the other eleven to
  // what they already read must not alter the file by itself.
  std::vector<std::string> tags = asftest::Tags(m.get());
  tags[c.field] = c.put;
  asftest::PutTags(m.get(), tags);
  ASSERT_EQ(m->SaveFile(B(path).get()), c.fileUnchanged ? S_FALSE : S_OK);
  Bytes after = vlmtest::ReadFile(path);
  EXPECT_EQ(after == before, c.fileUnchanged);
  // Opening the file again on the same object must drop the values put before and show what was
  // stored.
  ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
  EXPECT_EQ(asftest::Tags(m.get())[c.field], c.expectRead);
  auto file = asftest::ParseFile(after);
  auto* ecd = file->header->extendedContentDescription();
  // A case that empties a tag may leave no such attribute, or no Extended Content Description at
  // all, and then there is no type to compare.
  if (ecd && ecd->Find(vlm::Utf8ToWide(c.stored.name).value())) {
    EXPECT_EQ(ecd->Find(vlm::Utf8ToWide(c.stored.name).value())->type, c.expectType);
  }
}

// Field 6 is the year, 8 the track, 9 the encoder and 10 the composer. WM/Track counts from zero,
// so a stored 4 reads as "5" and putting "5" leaves the file alone. "7/12" and "7" are the same
// track, so the total survives. A number keeps its type while the new text is numeric; "A1" turns
// it into a string, type 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, WmaStoredValues,
    testing::Values(
        StoredValueCase{"DwordTrackStaysDword", asftest::Number("WM/TrackNumber", 3, 4, 4), 8, "9", "9", 3, false},
        StoredValueCase{"WordTrackReadsDecimal", asftest::Number("WM/TrackNumber", 5, 4, 2), 8, "4", "4", 5, true},
        StoredValueCase{"QwordYear", asftest::Number("WM/Year", 4, 1987, 8), 6, "1988", "1988", 4, false},
        StoredValueCase{"TrackOfTotalIsTheSameNumber", asftest::Text("WM/TrackNumber", "7/12"), 8, "7", "7/12", 0,
                        true},
        StoredValueCase{"YearZeroAddsNothing", asftest::Text("WM/Genre", "Rock"), 6, "0", "", 0, true},
        StoredValueCase{"TextIntoNumberBecomesString", asftest::Number("WM/TrackNumber", 3, 4, 4), 8, "A1", "A1", 0,
                        false},
        StoredValueCase{"ZeroBasedTrackReadsOneHigher", asftest::Number("WM/Track", 3, 4, 4), 8, "5", "5", 3, true},
        StoredValueCase{"ZeroBasedTrackTextIsNoTrack", asftest::Text("WM/Track", "none"), 8, "", "", 0, true},
        StoredValueCase{"ZeroBasedTrackFollows", asftest::Number("WM/Track", 3, 4, 4), 8, "9", "9", 3, false},
        StoredValueCase{"EmptiedTagIsRemoved", asftest::Text("WM/Composer", "Someone"), 10, "", "", 0, false},
        StoredValueCase{"EmptiedFallbackStaysHidden", asftest::Text("WM/ToolName", "Tool 1.0"), 9, "", "", 0, false}),
    [](const testing::TestParamInfo<StoredValueCase>& i) { return std::string(i.param.name); });

TEST(WmaSave, TrailingIndexObjectsAreCopiedUnchanged) {
  TempDir dir;
  std::string path = dir.File("indexed.wma");
  // The last piece is four bytes, too short for the 24-byte start of an ASF object, so it can only
  // survive if the end of the file is copied as raw bytes.
  vlmtest::WriteFile(path, asftest::TypicalFile({}, {asftest::SimpleIndex(5), Bytes{'t', 'a', 'i', 'l'}}));
  Bytes before = vlmtest::ReadFile(path);
  auto m = asftest::NewWmaMetadata();
  ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
  // The longer title and the new marker enlarge the header, so everything after it moves and has
  // to arrive unchanged at its new offset.
  m->put_Title(B("A much longer title than before").get());
  m->AddMarker(B("Here").get(), 2);
  ASSERT_EQ(m->SaveFile(B(path).get()), S_OK);
  Bytes after = vlmtest::ReadFile(path);
  EXPECT_EQ(Tail(after), Tail(before));
  EXPECT_GT(after.size(), before.size());
}

TEST(WmaSave, OnlyChangedTagsGoIntoAnotherFile) {
  TempDir dir;
  std::string tagged = CopyFixture(dir, "tagged.wma");
  std::string plain = CopyFixture(dir, "plain.wma");
  auto m = asftest::NewWmaMetadata();
  ASSERT_EQ(m->OpenFile(B(tagged).get()), S_OK);
  // Only this tag is set after opening. The others were merely read from the first file, so they
  // must not be carried into the second.
  m->put_Genre(B("Blues").get());
  ASSERT_EQ(m->SaveFile(B(plain).get()), S_OK);
  ASSERT_EQ(m->OpenFile(B(plain).get()), S_OK);
  // Twelve empty tags, with the genre at index 4 as the single exception.
  std::vector<std::string> expected(12, "");
  expected[4] = "Blues";
  EXPECT_EQ(asftest::Tags(m.get()), expected);
  EXPECT_TRUE(asftest::Markers(m.get()).empty());
}

TEST(WmaSave, FailuresLeaveTheOriginalAsItWas) {
  struct Case {
    const char* name;
    Bytes file;
  };
  Bytes tagged = vlmtest::ReadFile(vlmtest::FixturePath("wmameta/tagged.wma"));
  // A Content Description whose lengths run past its end cannot be rebuilt.
  Bytes badCd = asftest::Object(vlm::asf::kContentDescription, {50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'x', 0});
  const Case cases[] = {
      {"MalformedContentDescription", asftest::TypicalFile({badCd})},
      {"NotAsf", Bytes(200, 'x')},
      {"TruncatedHeader", Bytes(tagged.begin(), tagged.begin() + 300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir.File("song.wma");
    vlmtest::WriteFile(path, c.file);
    auto m = asftest::NewWmaMetadata();
    // No file is opened first, so SaveFile itself has to read the target and find that it cannot
    // be rebuilt.
    m->put_Title(B("Changed").get());
    m->AddMarker(B("M").get(), 1);
    EXPECT_TRUE(FAILED(m->SaveFile(B(path).get())));
    EXPECT_EQ(vlmtest::ReadFile(path), c.file);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"song.wma"});
  }
}

TEST(WmaSave, AWriteFailingAtAnyStepLeavesTheOriginal) {
  TempDir dir;
  std::string path = CopyFixture(dir, "tagged.wma");
  Bytes before = vlmtest::ReadFile(path);
  // Each round lets the save fail one step later. The loop has no fixed bound: it ends with the
  // first round in which the save finishes before reaching the chosen step, so new steps in the
  // save are covered without changing the test.
  for (int failAt = 1;; ++failAt) {
    SCOPED_TRACE(failAt);
    // A new object for each round keeps the state of a failed save out of the next one.
    auto m = asftest::NewWmaMetadata();
    ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
    m->put_Title(B("Changed").get());
    HRESULT hr;
    bool triggered;
    {
      // The failure is confined to this block so that the checks after it use normal file access.
      // Whether it was triggered has to be read before the object is destroyed.
      vlmtest::FailingWrites failing(failAt);
      hr = m->SaveFile(B(path).get());
      triggered = failing.triggered();
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"tagged.wma"});
    if (!triggered) {
      EXPECT_EQ(hr, S_OK);
      EXPECT_NE(vlmtest::ReadFile(path), before);
      break;
    }
    EXPECT_TRUE(FAILED(hr));
    // Fatal, because the following rounds start from this same file and would mean nothing once it
    // is damaged.
    ASSERT_EQ(vlmtest::ReadFile(path), before);
  }
}

}  // namespace
