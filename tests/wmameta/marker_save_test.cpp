// Markers through the interface's whole seconds: a marker the host did not
// move keeps its exact 100-ns time, and a file holds as many as its header can.
#include <gtest/gtest.h>

#include "wmameta/asf_builder.h"
#include "wmameta/saved_file_checks.h"
#include "wmameta/wma_object_helpers.h"

namespace {

using asftest::kPrerollMs;
using asftest::MarkerSeen;
using vlmtest::B;
using vlmtest::Bytes;
using vlmtest::TempDir;

// Stored presentation times include the preroll, while the interface counts seconds from after it.
// 3100 ms is 31000000 units.
constexpr uint64_t kPreroll100ns = kPrerollMs * 10000;

// Names and stored presentation times of the file's markers.
std::vector<std::pair<std::string, uint64_t>> StoredMarkers(const std::string& path) {
  // Parses the saved bytes instead of asking the interface, whose whole seconds would hide a lost
  // fraction.
  auto file = asftest::ParseFile(vlmtest::ReadFile(path));
  std::vector<std::pair<std::string, uint64_t>> out;
  if (const vlm::asf::MarkerObject* object = file->header->marker())
    for (const vlm::asf::AsfMarker& m : object->markers())
      out.push_back({std::string(m.description.begin(), m.description.end()), m.presentationTime});
  // A file without a Marker Object gives an empty list, the same as one with an empty table.
  return out;
}

// The stored time of a marker set through the interface: second 3 is 30000000 + 31000000 =
// 61000000.
uint64_t WholeSecond(uint64_t seconds) { return seconds * 10000000 + kPreroll100ns; }

// Three markers between whole seconds: 0.1234567 s, 1.5 s, 2.0000001 s.
const std::vector<asftest::Marker> kFine = {
    {"Intro", 1234567 + kPreroll100ns}, {"Verse", 15000000 + kPreroll100ns}, {"End", 20000001 + kPreroll100ns}};

// The edit is a plain function pointer, so the lambdas below cannot capture anything. The expected
// list is compared in file order with exact 100-ns times.
struct MarkerEditCase {
  const char* name;
  void (*edit)(IWmaMetadata* m);
  std::vector<std::pair<std::string, uint64_t>> expected;
};

void RemoveAll(IWmaMetadata* m) {
  // The count is taken once, before the loop. Each removal lowers the live count, so comparing
  // against that would stop about halfway.
  LONG n = 0;
  m->get_MarkerCount(&n);
  for (LONG i = 0; i < n; ++i) m->RemoveMarker();
}

class WmaMarkerTimes : public testing::TestWithParam<MarkerEditCase> {};

// Each case starts from the same three fractional markers, applies one edit between opening and
// saving, and compares what reached the disk.
TEST_P(WmaMarkerTimes, OnlyAMovedOrNewMarkerSnapsToItsSecond) {
  const MarkerEditCase& c = GetParam();
  TempDir dir;
  std::string path = dir.File("fine.wma");
  vlmtest::WriteFile(path, asftest::TypicalFile({asftest::MarkerObject(kFine)}));
  auto m = asftest::NewWmaMetadata();
  ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
  c.edit(m.get());
  ASSERT_EQ(m->SaveFile(B(path).get()), S_OK);
  EXPECT_EQ(StoredMarkers(path), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WmaMarkerTimes,
    testing::Values(
        MarkerEditCase{"Renamed",
                       [](IWmaMetadata* m) {
                         // Selection counts from 1, so this is "Verse". Only its name may change;
                         // its 1.5 s must not become 1 s.
                         m->SelectMarker(2);
                         m->put_MarkerName(B("Chorus").get());
                       },
                       {{"Intro", kFine[0].presentationTime100ns},
                        {"Chorus", kFine[1].presentationTime100ns},
                        {"End", kFine[2].presentationTime100ns}}},
        MarkerEditCase{"Added",
                       [](IWmaMetadata* m) { m->AddMarker(B("Later").get(), 3); },
                       {{"Intro", kFine[0].presentationTime100ns},
                        {"Verse", kFine[1].presentationTime100ns},
                        {"End", kFine[2].presentationTime100ns},
                        {"Later", WholeSecond(3)}}},
        MarkerEditCase{"Removed",
                       [](IWmaMetadata* m) {
                         m->SelectMarker(1);
                         m->RemoveMarker();
                       },
                       {{"Verse", kFine[1].presentationTime100ns}, {"End", kFine[2].presentationTime100ns}}},
        // The component writes cues back this way: all removed, then each added in whole seconds.
        MarkerEditCase{"AllReAddedOneMoved",
                       [](IWmaMetadata* m) {
                         // After this the object holds no markers, so the exact times can only
                         // come back by matching the new ones with those read from the file.
                         RemoveAll(m);
                         // 0.1234567 s reads as second 0, so adding it at 0 counts as not moved
                         // and the fraction returns.
                         m->AddMarker(B("Intro").get(), 0);
                         // "Verse" was in second 1, so second 4 is a move and stores exactly 4 s.
                         // It still comes before "End" at 2 s in the expected list: markers keep
                         // the order of adding and are not sorted by time.
                         m->AddMarker(B("Verse").get(), 4);
                         m->AddMarker(B("End").get(), 2);
                       },
                       {{"Intro", kFine[0].presentationTime100ns},
                        {"Verse", WholeSecond(4)},
                        {"End", kFine[2].presentationTime100ns}}},
        MarkerEditCase{"AllReAddedOneRenamed",
                       [](IWmaMetadata* m) {
                         RemoveAll(m);
                         m->AddMarker(B("Intro").get(), 0);
                         // No old marker has this name, but second 1 held "Verse", so its 1.5 s is
                         // expected to carry over: 15000000 + 31000000 = 46000000.
                         m->AddMarker(B("Bridge").get(), 1);
                         m->AddMarker(B("End").get(), 2);
                       },
                       {{"Intro", kFine[0].presentationTime100ns},
                        {"Bridge", kFine[1].presentationTime100ns},
                        {"End", kFine[2].presentationTime100ns}}},
        MarkerEditCase{"TwoInOneSecondKeepTheirOrder",
                       [](IWmaMetadata* m) {
                         RemoveAll(m);
                         m->AddMarker(B("Intro").get(), 0);
                         m->AddMarker(B("Verse").get(), 1);
                         // The old 1.5 s belongs to "Verse" and may be used once. "Extra" gets the
                         // plain second, 10000000 + 31000000 = 41000000, and stays behind "Verse"
                         // although its time is earlier.
                         m->AddMarker(B("Extra").get(), 1);
                         m->AddMarker(B("End").get(), 2);
                       },
                       {{"Intro", kFine[0].presentationTime100ns},
                        {"Verse", kFine[1].presentationTime100ns},
                        {"Extra", WholeSecond(1)},
                        {"End", kFine[2].presentationTime100ns}}}),
    [](const testing::TestParamInfo<MarkerEditCase>& i) { return std::string(i.param.name); });

TEST(WmaMarkerCount, MoreThanFourThousandAreReadKeptAndAdded) {
  TempDir dir;
  std::string path = dir.File("many.wma");
  std::vector<asftest::Marker> many;
  // Marker i is named after its number and set at second i, so a dropped or swapped entry shows in
  // both name and time.
  for (int i = 0; i < 5000; ++i) many.push_back({"m" + std::to_string(i), WholeSecond((uint64_t)i)});
  vlmtest::WriteFile(path, asftest::TypicalFile({asftest::MarkerObject(many)}));
  auto m = asftest::NewWmaMetadata();
  ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
  LONG count = 0;
  m->get_MarkerCount(&count);
  EXPECT_EQ(count, 5000);
  // Changing the title too makes the save carry the long marker table along with an edit to
  // another tag.
  m->put_Title(B("Another title").get());
  ASSERT_EQ(m->AddMarker(B("m5000").get(), 5000), S_OK);
  ASSERT_EQ(m->SaveFile(B(path).get()), S_OK);
  ASSERT_EQ(m->OpenFile(B(path).get()), S_OK);
  std::vector<MarkerSeen> seen = asftest::Markers(m.get());
  // Stops the test on a wrong count, because the checks below index up to 5000.
  ASSERT_EQ(seen.size(), 5001u);
  // The last marker from the file and the first added one meet here, where a cut-off table would
  // show.
  EXPECT_EQ(seen[4999], (MarkerSeen{"m4999", 4999}));
  EXPECT_EQ(seen[5000], (MarkerSeen{"m5000", 5000}));
}

}  // namespace
