// The WMA bridge through the component object: markers become cues and cues
// markers, tags and numbers travel in both directions.
#include <gtest/gtest.h>

#include <optional>

#include "asf_file.h"
#include "object/sonometa2_object.h"
#include "support/object_with_wma.h"
#include "support/test_support.h"
#include "vlm/endian.h"
#include "vlmsonometa2/wma_metadata.h"

namespace {

using vlmtest::B;
using vlmtest::Bytes;
using vlmtest::Take;
using vlmtest::TempDir;

using vlmtest::NewWmaMetadata;
using vlmtest::ObjectWithWma;

// Tests that write work on a copy in their temporary directory, so the shared fixture stays the
// same for the others.
std::string CopyFixture(const TempDir& dir, const std::string& name) {
  std::string path = dir.File(name);
  vlmtest::WriteFile(path, vlmtest::ReadFile(vlmtest::FixturePath("wmameta/" + name)));
  return path;
}

// The defaulted comparison lets whole cue lists be compared in one expectation.
struct Cue {
  LONG position;
  std::string label;
  bool operator==(const Cue&) const = default;
};

// Walks the cues by moving the object's own cursor, which counts from 1 and is left on the last
// cue. A test that cares about the cursor must look at it before calling this.
std::vector<Cue> Cues(ISonometa2* o) {
  LONG count = 0;
  o->get_cueCount(&count);
  std::vector<Cue> out;
  for (LONG i = 1; i <= count; ++i) {
    o->put_cueNum(i);
    Cue c{};
    BSTR label = nullptr;
    o->get_cuePosition(&c.position);
    o->get_cueLabel(&label);
    c.label = Take(label);
    out.push_back(c);
  }
  return out;
}

// Goes through the metadata module, not the bridge, so a test can prepare markers independently of
// the code it checks. The assertions need a void function, and a failure in here ends only this
// function, not the calling test.
void SetMarkers(const std::string& path, const std::vector<std::pair<std::string, LONG>>& markers) {
  auto m = NewWmaMetadata();
  ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
  LONG n = 0;
  m->get_MarkerCount(&n);
  // The count is taken once before the loop, as it shrinks with each removal.
  for (LONG i = 0; i < n; ++i) m->RemoveMarker();
  for (const auto& [name, seconds] : markers) m->AddMarker(B(name).get(), seconds);
  ASSERT_EQ(m->SaveFile(B(path).get()), S_OK);
}

// Reads the markers without the bridge, in the order the file has them. As it returns a value it
// can only use EXPECT, not ASSERT.
std::vector<std::pair<std::string, LONG>> MarkersOf(const std::string& path) {
  auto m = NewWmaMetadata();
  EXPECT_EQ(m->OpenFile(B(path).get()), S_OK);
  LONG n = 0;
  m->get_MarkerCount(&n);
  std::vector<std::pair<std::string, LONG>> out;
  for (LONG i = 1; i <= n; ++i) {
    m->SelectMarker(i);
    BSTR name = nullptr;
    LONG t = 0;
    m->get_MarkerName(&name);
    m->get_MarkerTime(&t);
    out.emplace_back(Take(name), t);
  }
  return out;
}

TEST(WmaBridge, ReadsFormatTagsAndMarkersAsCues) {
  auto o = ObjectWithWma();
  vlm::Bstr name = B(vlmtest::FixturePath("wmameta/tagged.wma"));
  ASSERT_EQ(o->GetAudioInformation(name.get()), S_OK);
  SHORT type = 0;
  // The format tag starts at -1, so the 0 expected below must come from the getter.
  LONG frequency = 0, channels = 0, bits = 0, bitrate = 0, duration = 0, samples = 0, formatTag = -1, year = 0;
  SHORT track = 0;
  o->get_Type(&type);
  o->get_Frequency(&frequency);
  o->get_Channels(&channels);
  o->get_BitsPerSample(&bits);
  o->get_Bitrate(&bitrate);
  o->get_Duration(&duration);
  o->get_Samples(&samples);
  o->get_FormatTag(&formatTag);
  o->get_infoYear(&year);
  o->get_infoTrack(&track);
  EXPECT_EQ(type, TYPE_WMA);
  EXPECT_EQ(frequency, 22050);
  EXPECT_EQ(channels, 1);
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(bitrate, 24000);
  EXPECT_NEAR(duration, 4040, 20);
  // The sample count is derived from the duration in milliseconds: 4040 ms would give 4040 x 22050
  // / 1000 = 89082. The product is taken in 64 bits because at this rate it passes the 32-bit
  // limit after about 97 seconds.
  EXPECT_EQ(samples, (LONG)((int64_t)duration * 22050 / 1000));
  EXPECT_EQ(formatTag, 0);  // not set for WMA
  EXPECT_EQ(year, 2003);
  EXPECT_EQ(track, 7);
  BSTR s = nullptr;
  o->get_FormatString(&s);
  EXPECT_EQ(Take(s), "Windows Media Audio V8");
  o->get_infoTitle(&s);
  EXPECT_EQ(Take(s), "Sine Song");
  o->get_infoGenreS(&s);
  EXPECT_EQ(Take(s), "Ambient");
  o->get_infoComments(&s);
  EXPECT_EQ(Take(s), "A comment");
  o->get_infoURL(&s);
  EXPECT_EQ(Take(s), "http://example.com/");
  // Markers at 0, 1 and 3 s: cue positions are Frequency x seconds.
  EXPECT_EQ(Cues(o.get()), (std::vector<Cue>{{0, "Intro"}, {22050, "Middle"}, {66150, "End"}}));
}

TEST(WmaBridge, WritesTagsAndCuesAsWholeSecondMarkers) {
  TempDir dir;
  std::string path = CopyFixture(dir, "tagged.wma");
  Bytes before = vlmtest::ReadFile(path);
  auto o = ObjectWithWma();
  vlm::Bstr name = B(path);
  ASSERT_EQ(o->GetAudioInformation(name.get()), S_OK);
  // DeleteCue works on the current cue, so the count is asked anew each time until it reaches 0.
  // The loop ends only because each call removes one.
  while (true) {  // drop the file's three cues
    LONG n = 0;
    o->get_cueCount(&n);
    if (!n) break;
    o->DeleteCue();
  }
  // 33075 / 22050 truncates to 1.
  o->InsertCue(22050, 0, B("First").get(), B("").get(), B("").get(), 0, 0, 0, 0);
  o->InsertCue(33075, 0, B("Second").get(), B("").get(), B("").get(), 0, 0, 0, 0);
  // 88200 / 22050 is exactly 4. The first two cues both end up at second 1 and must still be
  // stored as two markers.
  o->InsertCue(88200, 0, B("Third").get(), B("").get(), B("").get(), 0, 0, 0, 0);
  o->put_infoTitle(B("Bridged").get());
  o->put_infoYear(2010);
  o->put_infoTrack(0);
  ASSERT_EQ(o->SetAudioInformation(name.get()), S_OK);
  LONG cueNum = 0;
  o->get_cueNum(&cueNum);
  EXPECT_EQ(cueNum, 3);  // the cursor is left on the last cue

  EXPECT_EQ(MarkersOf(path), (std::vector<std::pair<std::string, LONG>>{{"First", 1}, {"Second", 1}, {"Third", 4}}));
  Bytes after = vlmtest::ReadFile(path);
  // An ASF file starts with the header object: a 16-byte GUID, then its size in 64 bits at offset
  // 16. The size is therefore also the offset of whatever follows the header.
  uint64_t h0 = vlm::LoadLE64(before.data() + 16), h1 = vlm::LoadLE64(after.data() + 16);
  // The header may change its length, but everything behind it must be the same. Passing both ends
  // makes a difference in length fail too.
  EXPECT_TRUE(std::equal(before.begin() + (long)h0, before.end(), after.begin() + (long)h1, after.end()));

  auto again = ObjectWithWma();
  ASSERT_EQ(again->GetAudioInformation(name.get()), S_OK);
  BSTR s = nullptr;
  again->get_infoTitle(&s);
  EXPECT_EQ(Take(s), "Bridged");
  LONG year = 0;
  // Starts at -1 so that the 0 below is really an answer from the getter.
  SHORT track = -1;
  again->get_infoYear(&year);
  again->get_infoTrack(&track);
  EXPECT_EQ(year, 2010);
  EXPECT_EQ(track, 0);  // no track: the tag is removed, not stored as 0
}

// A cue position counts samples, and a marker needs seconds, so without a rate there is nothing to
// divide by. The write still succeeds but must not replace the existing markers with the cue.
TEST(WmaBridge, WithoutAFrequencyTheFileKeepsItsMarkers) {
  TempDir dir;
  std::string path = CopyFixture(dir, "tagged.wma");
  auto before = MarkersOf(path);
  // Cues inserted on an object that never read a file: no rate to turn them into times.
  auto o = ObjectWithWma();
  o->InsertCue(44100, 0, B("Cue").get(), B("").get(), B("").get(), 0, 0, 0, 0);
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  EXPECT_EQ(MarkersOf(path), before);
}

TEST(WmaBridge, MarkersWrittenByTheModuleReadBackAsCues) {
  TempDir dir;
  std::string path = CopyFixture(dir, "plain.wma");
  // The later marker is added first, so the expected order shows that the bridge sorts and does
  // not just copy. At 22050 Hz, seconds 1 and 3 become 22050 and 66150.
  SetMarkers(path, {{"Three", 3}, {"One", 1}});
  auto o = ObjectWithWma();
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  // InsertCue keeps the list ordered by position.
  EXPECT_EQ(Cues(o.get()), (std::vector<Cue>{{22050, "One"}, {66150, "Three"}}));
}

TEST(WmaBridge, SwitchedOffReadsNothingAndWritesNothing) {
  TempDir dir;
  std::string path = CopyFixture(dir, "tagged.wma");
  Bytes before = vlmtest::ReadFile(path);
  auto o = ObjectWithWma();
  ASSERT_EQ(o->put_WmaFormatEnabled(VARIANT_FALSE), S_OK);
  // Starts as true, so the false below can only come from the getter.
  VARIANT_BOOL enabled = VARIANT_TRUE;
  o->get_WmaFormatEnabled(&enabled);
  EXPECT_EQ(enabled, VARIANT_FALSE);
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  SHORT type = 0;
  LONG size = 0, frequency = -1;
  o->get_Type(&type);
  o->get_Size(&size);
  o->get_Frequency(&frequency);
  // The type and the file size are still reported while the format is switched off. Only what
  // would have to be read from inside the file stays at zero or empty.
  EXPECT_EQ(type, TYPE_WMA);
  EXPECT_EQ(size, (LONG)before.size());
  EXPECT_EQ(frequency, 0);
  BSTR s = nullptr;
  o->get_infoTitle(&s);
  EXPECT_EQ(Take(s), "");
  // A pending change makes the next write meaningful: the call returns S_OK and yet no byte of the
  // file differs.
  o->put_infoTitle(B("Not written").get());
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  EXPECT_EQ(vlmtest::ReadFile(path), before);
}

// The attribute of that name in the file's Extended Content Description, as stored.
std::optional<vlm::asf::AsfAttribute> StoredAttribute(const std::string& path, std::u16string_view name) {
  // Parses the file with the ASF reader directly, so the result shows what is stored and not how
  // the bridge presents it.
  Bytes bytes = vlmtest::ReadFile(path);
  vlm::asf::AsfFile file;
  EXPECT_EQ(vlm::asf::ReadAsfBytes(bytes.data(), bytes.size(), &file), vlm::asf::kAsfOk);
  // A file may have no such object, which counts as the attribute being absent and not as an
  // error.
  const vlm::asf::ExtendedContentDescriptionObject* ecd = file.header ? file.header->extendedContentDescription() : nullptr;
  const vlm::asf::AsfAttribute* a = ecd ? ecd->Find(name) : nullptr;
  // Returns a copy, since the pointer leads into the parsed file, which is gone when the function
  // returns.
  return a ? std::optional<vlm::asf::AsfAttribute>(*a) : std::nullopt;
}

// Every field goes back as it was read, so an identical file shows that the round trip through the
// object loses nothing and triggers no rewrite.
TEST(WmaBridge, AWriteOfWhatTheFileHoldsSucceedsAndWritesNothing) {
  TempDir dir;
  std::string path = CopyFixture(dir, "tagged.wma");
  Bytes before = vlmtest::ReadFile(path);
  auto o = ObjectWithWma();
  vlm::Bstr name = B(path);
  ASSERT_EQ(o->GetAudioInformation(name.get()), S_OK);
  EXPECT_EQ(o->SetAudioInformation(name.get()), S_OK);
  EXPECT_EQ(vlmtest::ReadFile(path), before);
}

TEST(WmaBridge, ClearedYearAndTrackAreRemovedNotWrittenAsZero) {
  TempDir dir;
  std::string path = CopyFixture(dir, "tagged.wma");
  // Both must be there at the start, or their absence after the write would prove nothing.
  ASSERT_TRUE(StoredAttribute(path, u"date") && StoredAttribute(path, u"WM/TrackNumber"));
  auto o = ObjectWithWma();
  vlm::Bstr name = B(path);
  ASSERT_EQ(o->GetAudioInformation(name.get()), S_OK);
  o->put_infoYear(0);
  o->put_infoTrack(0);
  ASSERT_EQ(o->SetAudioInformation(name.get()), S_OK);
  // ffmpeg's copies (date, track) go with the standard names.
  for (std::u16string_view gone : {u"WM/Year", u"date", u"WM/TrackNumber", u"track"}) {
    SCOPED_TRACE(std::string(gone.begin(), gone.end()));
    EXPECT_FALSE(StoredAttribute(path, gone));
  }
  // A fresh object reads the file again to show that the removal left the other tags alone.
  auto again = ObjectWithWma();
  ASSERT_EQ(again->GetAudioInformation(name.get()), S_OK);
  BSTR s = nullptr;
  again->get_infoTitle(&s);
  EXPECT_EQ(Take(s), "Sine Song");
}

TEST(WmaBridge, FieldsTheHostLeftAloneKeepTheirStoredBytes) {
  TempDir dir;
  std::string path = CopyFixture(dir, "plain.wma");
  {
    // The inner block releases the metadata object before the bridge opens the same file.
    auto m = NewWmaMetadata();
    ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
    m->put_Composer(B("\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb5").get());  // outside any ANSI code page
    m->put_Year(B("1999").get());
    ASSERT_EQ(m->SaveFile(B(path).get()), S_OK);
  }
  // Kept from before the bridge's write, to be compared with the stored values afterwards.
  std::optional<vlm::asf::AsfAttribute> composer = StoredAttribute(path, u"WM/Composer");
  std::optional<vlm::asf::AsfAttribute> year = StoredAttribute(path, u"WM/Year");
  ASSERT_TRUE(composer && year);
  auto o = ObjectWithWma();
  vlm::Bstr name = B(path);
  ASSERT_EQ(o->GetAudioInformation(name.get()), S_OK);
  o->put_infoAlbum(B("Only the album changes").get());
  ASSERT_EQ(o->SetAudioInformation(name.get()), S_OK);
  // The raw values are compared. Had the composer been written back from the object's ANSI text,
  // the characters outside the code page would have been lost here.
  EXPECT_EQ(StoredAttribute(path, u"WM/Composer")->value, composer->value);
  EXPECT_EQ(StoredAttribute(path, u"WM/Year")->value, year->value);
  EXPECT_EQ(StoredAttribute(path, u"WM/AlbumTitle")->Text(), u"Only the album changes");
}

}  // namespace
