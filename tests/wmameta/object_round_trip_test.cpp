// Each ASF object kind: unedited it renders its stored bytes, edited it
// renders fields that parse back to the same values.
#include <gtest/gtest.h>

#include "asf_header.h"
#include "wmameta/asf_builder.h"

namespace {

using namespace asftest;
using vlm::asf::AsfAttribute;
using vlm::asf::ObjectSpan;

// Takes the first object from the bytes with the library's own NextObject, so each test also
// checks that its stored object can be walked. A failed read is reported but does not stop the
// test.
ObjectSpan SpanOf(const Bytes& object) {
  vlm::asf::AsfReader r(object.data(), object.size());
  ObjectSpan span;
  EXPECT_TRUE(vlm::asf::NextObject(r, &span));
  return span;
}

template <class T>
Bytes Render(const T& object) {
  Bytes out;
  object.Render(out);
  return out;
}

TEST(AsfObjects, ContentDescriptionRoundTrip) {
  Bytes stored = ContentDescription({"Title", "", "(c)", "Words", "PG"});
  vlm::asf::ContentDescriptionObject cd(SpanOf(stored));
  EXPECT_TRUE(cd.wellFormed());
  EXPECT_EQ(Render(cd), stored);
  EXPECT_EQ(cd.field(vlm::asf::kCdAuthor), u"");
  cd.SetField(vlm::asf::kCdAuthor, u"Someone");
  // One field grows from empty and another shrinks to empty in the same edit, so the rendered
  // lengths and the position of each later text have to be worked out afresh.
  cd.SetField(vlm::asf::kCdTitle, u"");
  vlm::asf::ContentDescriptionObject back(SpanOf(Render(cd)));
  EXPECT_EQ(back.field(vlm::asf::kCdTitle), u"");
  EXPECT_EQ(back.field(vlm::asf::kCdAuthor), u"Someone");
  EXPECT_EQ(back.field(vlm::asf::kCdRating), u"PG");
  EXPECT_EQ(Render(back), ContentDescription({"", "Someone", "(c)", "Words", "PG"}));
}

TEST(AsfObjects, AttributeObjectsRoundTripWithTheirTypes) {
  // Number takes the stored type, the value and its width in bytes: the track is type 3 holding 5
  // in four bytes.
  std::vector<Attribute> attributes = {Text("WM/AlbumTitle", "Album"),
                                       Number("WM/TrackNumber", 3, 5, 4),
                                       Number("IsVBR", 2, 1, 4),
                                       {"WM/Picture", 1, Bytes{1, 2, 3}}};
  // Both object kinds are driven through their common base, so one set of edits must give the same
  // attributes in either layout.
  for (bool library : {false, true}) {
    SCOPED_TRACE(library);
    Bytes stored = library ? MetadataLibrary(attributes) : ExtendedContentDescription(attributes);
    std::unique_ptr<vlm::asf::AttributeListObject> object;
    if (library)
      object = std::make_unique<vlm::asf::MetadataObject>(SpanOf(stored));
    else
      object = std::make_unique<vlm::asf::ExtendedContentDescriptionObject>(SpanOf(stored));
    EXPECT_TRUE(object->wellFormed());
    EXPECT_EQ(Render(*object), stored);
    // Names are matched without regard to case, here and in the Remove call below.
    ASSERT_TRUE(object->Find(u"wm/tracknumber"));
    EXPECT_EQ(object->Find(u"WM/TrackNumber")->Text(), u"5");
    EXPECT_EQ(object->Find(u"IsVBR")->Text(), u"1");
    EXPECT_FALSE(object->Find(u"WM/Picture")->Text());

    // The new text is converted back to the stored type: "6" is expected as a four-byte type 3
    // number, not as a string. The result is the count of attributes changed.
    EXPECT_EQ(object->SetText(u"WM/TrackNumber", u"6"), 1u);
    EXPECT_EQ(object->Remove(u"wm/albumtitle"), 1u);
    object->AddText(u"WM/Composer", u"Composer");
    // Removal closes the gap without reordering the rest, and an added attribute goes to the end
    // as text.
    attributes = {Number("WM/TrackNumber", 3, 6, 4),
                  Number("IsVBR", 2, 1, 4),
                  {"WM/Picture", 1, Bytes{1, 2, 3}},
                  Text("WM/Composer", "Composer")};
    EXPECT_EQ(Render(*object), library ? MetadataLibrary(attributes) : ExtendedContentDescription(attributes));
    // The second pass builds its stored bytes from this list, so the original values have to be
    // put back.
    attributes = {Text("WM/AlbumTitle", "Album"),
                  Number("WM/TrackNumber", 3, 5, 4),
                  Number("IsVBR", 2, 1, 4),
                  {"WM/Picture", 1, Bytes{1, 2, 3}}};
  }
}

TEST(AsfObjects, AttributeTextOfEachType) {
  struct Case {
    Attribute stored;
    std::optional<std::u16string> text;
  };
  // The numbers sit at the top of their unsigned ranges or past the signed one: 4000000000 does
  // not fit a signed 32-bit value, and 18446744073709551615 is the largest 64-bit value. Text ends
  // at the first terminator or at the last whole UTF-16 unit.
  const Case cases[] = {
      {Text("s", "Text"), u"Text"},
      {{"s", 0, Utf16("Cut", false)}, u"Cut"},        // no terminator
      {{"s", 0, Bytes{'A', 0, 0, 0, 'B', 0}}, u"A"},  // embedded terminator
      {{"s", 0, Bytes{'A', 0, 'B'}}, u"A"},           // odd length
      {Number("w", 5, 65535, 2), u"65535"},
      {Number("d", 3, 4000000000u, 4), u"4000000000"},
      {Number("q", 4, 18446744073709551615ull, 8), u"18446744073709551615"},
      {Number("b", 2, 1, 2), u"1"},
      {{"d", 3, Bytes(9, 1)}, std::nullopt},  // no number is that wide
      {{"g", 6, Bytes(16, 1)}, std::nullopt},
  };
  for (const Case& c : cases) {
    AsfAttribute a;
    a.type = c.stored.type;
    a.value = c.stored.value;
    EXPECT_EQ(a.Text(), c.text);
  }
}

TEST(AsfObjects, MarkerRoundTrip) {
  Bytes stored = MarkerObject({{"One", 41000000}, {"Two", 51000000}});
  vlm::asf::MarkerObject markers(SpanOf(stored));
  EXPECT_TRUE(markers.wellFormed());
  EXPECT_EQ(Render(markers), stored);
  ASSERT_EQ(markers.markers().size(), 2u);
  EXPECT_EQ(markers.markers()[1].description, u"Two");
  EXPECT_EQ(markers.markers()[1].presentationTime, 51000000u);
  // SetMarkers replaces the whole list, so two stored markers become one and nothing of the old
  // entries may remain.
  std::vector<vlm::asf::AsfMarker> changed(1);
  changed[0].description = u"Only";
  changed[0].presentationTime = 61000000;
  markers.SetMarkers(changed);
  EXPECT_EQ(Render(markers), MarkerObject({{"Only", 61000000}}));
}

TEST(AsfObjects, HeaderExtensionRendersItsEditedChildren) {
  Bytes padding = Object(vlm::asf::kPadding, Bytes(4, 0));
  Bytes stored = HeaderExtension({padding, MetadataLibrary({Text("WM/Genre", "Old")})});
  vlm::asf::HeaderExtensionObject he(SpanOf(stored));
  EXPECT_TRUE(he.wellFormed());
  EXPECT_FALSE(he.changed());
  EXPECT_EQ(Render(he), stored);
  // The edit goes to the nested object alone, yet the extension must report itself changed and
  // render a larger size for the longer text. Index 0 is the first metadata object, although the
  // padding comes before it among the children.
  he.metadataObjects().at(0)->SetText(u"WM/Genre", u"Newer genre");
  EXPECT_TRUE(he.changed());
  EXPECT_EQ(Render(he), HeaderExtension({padding, MetadataLibrary({Text("WM/Genre", "Newer genre")})}));
}

TEST(AsfObjects, HeaderCountsItsRealChildren) {
  // Stored count one short, as ffmpeg writes files with markers.
  Bytes children[] = {FileProperties(0, 1, 0), AudioStream(0x0161, 1, 8000, 1000, 16), MarkerObject({{"M", 1}})};
  // The header holds three objects but says two. The marker is the third, so it is found only if
  // parsing goes by the header's bytes and not by the count; rendering then writes three.
  Bytes stored = Header({children[0], children[1], children[2]}, 2);
  auto header = vlm::asf::AsfHeader::Parse(stored.data(), stored.size());
  ASSERT_TRUE(header);
  ASSERT_TRUE(header->marker());
  EXPECT_EQ(header->Render(), Header({children[0], children[1], children[2]}));
}

}  // namespace
