// Malformed and hostile headers end as an error code or as objects kept
// verbatim, never as a crash, a hang or an allocation beyond the input.
#include <gtest/gtest.h>

#include "asf_file.h"
#include "asf_limits.h"
#include "wma_fields.h"
#include "wma_markers.h"
#include "wmameta/asf_builder.h"
#include "wmameta/wma_object_helpers.h"

namespace {

using namespace asftest;
using vlm::asf::AsfError;
using vlmtest::Bytes;

Bytes Fp() { return FileProperties(0, (3000 + kPrerollMs) * 10000, kPrerollMs); }
Bytes Audio() { return AudioStream(0x0161, 2, 44100, 16000, 16); }

Bytes WithHeaderSize(Bytes file, uint64_t size) {
  for (int i = 0; i < 8; ++i) file[16 + i] = (uint8_t)(size >> (8 * i));
  return file;
}

// A child whose stored size is the given one.
Bytes ChildOfSize(uint64_t size) {
  Bytes b = Object(vlm::asf::kPadding, Bytes(8, 0));
  for (int i = 0; i < 8; ++i) b[16 + i] = (uint8_t)(size >> (8 * i));
  return b;
}

struct HostileCase {
  const char* name;
  Bytes file;
  AsfError expected;
};

std::vector<HostileCase> Cases() {
  Bytes typical = TypicalFile();
  std::vector<Bytes> tooMany = {Fp(), Audio()};
  for (size_t i = 0; i < vlm::asf::kMaxHeaderObjects; ++i) tooMany.push_back(Object(vlm::asf::kPadding, {}));
  Bytes hugeStreamFormat = Audio();
  hugeStreamFormat[24 + 40] = 0xFF;  // Type-Specific Data Length far past the object
  hugeStreamFormat[24 + 41] = 0xFF;
  hugeStreamFormat[24 + 42] = 0xFF;
  return {
      {"Empty", {}, vlm::asf::kAsfNotAsf},
      {"ShortOfAHeader", Bytes(typical.begin(), typical.begin() + 20), vlm::asf::kAsfNotAsf},
      {"NotAHeaderGuid", Bytes(200, 0x30), vlm::asf::kAsfNotAsf},
      {"HeaderSizeBelowItsFixedPart", WithHeaderSize(typical, 29), vlm::asf::kAsfDamaged},
      {"HeaderSizePastTheFile", WithHeaderSize(typical, typical.size() + 1), vlm::asf::kAsfDamaged},
      {"HeaderSizeHuge", WithHeaderSize(typical, ~0ull), vlm::asf::kAsfDamaged},
      {"HeaderWithoutData", Header({Fp(), Audio()}), vlm::asf::kAsfDamaged},
      {"ChildBelow24Bytes", File({Fp(), Audio(), ChildOfSize(23)}), vlm::asf::kAsfDamaged},
      {"ChildOfSizeZero", File({Fp(), Audio(), ChildOfSize(0)}), vlm::asf::kAsfDamaged},
      {"ChildPastTheHeader", File({Fp(), Audio(), ChildOfSize(1000)}), vlm::asf::kAsfDamaged},
      {"TrailingBytesInTheHeader", File({Fp(), Audio(), Bytes(10, 0)}), vlm::asf::kAsfDamaged},
      {"NoFileProperties", File({Audio()}), vlm::asf::kAsfDamaged},
      {"ShortFileProperties", File({Object(vlm::asf::kFileProperties, Bytes(20, 0)), Audio()}), vlm::asf::kAsfDamaged},
      {"TooManyObjects", File(tooMany), vlm::asf::kAsfDamaged},
      {"NoAudioStream", File({Fp()}), vlm::asf::kAsfNoAudio},
      {"StreamFormatPastItsObject", File({Fp(), hugeStreamFormat}), vlm::asf::kAsfNoAudio},
      {"CountSaysZero", File({Fp(), Audio()}, {}, 0), vlm::asf::kAsfOk},
      {"CountSaysMillions", File({Fp(), Audio()}, {}, 5000000), vlm::asf::kAsfOk},
  };
}

TEST(AsfHostileHeaders, EndAsTheRightErrorCode) {
  for (const HostileCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    vlm::asf::AsfFile file;
    EXPECT_EQ(vlm::asf::ReadAsfBytes(c.file.data(), c.file.size(), &file), c.expected);

    // The same through the object and a file.
    vlmtest::TempDir dir;
    std::string path = dir.File("x.wma");
    vlmtest::WriteFile(path, c.file);
    auto m = NewWmaMetadata();
    HRESULT hr = m->OpenFile(vlmtest::B(path).get());
    LONG code = -1;
    m->get_ErrorCode(&code);
    EXPECT_EQ(code, c.expected);
    EXPECT_EQ(hr == S_OK, c.expected == vlm::asf::kAsfOk);
    LONG size = -1;
    m->get_Size(&size);
    EXPECT_EQ(size, (LONG)c.file.size());
  }
}

// Tag objects whose contents overrun: what can be read is read, the object
// is kept byte for byte when something else changes.
struct OverrunCase {
  const char* name;
  Bytes object;
  int field;  // a tag still read from it, -1 for none
  const char* value;
  size_t markers;
  int changed;  // a tag the object does not hold, changed before saving
};

TEST(AsfHostileHeaders, OverrunningTagObjectsAreReadAsFarAsTheyGoAndKept) {
  Bytes ecd = ExtendedContentDescription({Text("WM/Composer", "Kept"), Text("WM/Genre", "Lost")});
  ecd[24] = 0xFF;  // count 65535 with two descriptors present
  ecd[25] = 0xFF;
  Bytes markers = MarkerObject({{"Only", (kPrerollMs + 2000) * 10000}});
  markers[24 + 16] = 0xFF;  // count 0xFFFFFFFF with one marker present
  markers[24 + 17] = 0xFF;
  markers[24 + 18] = 0xFF;
  markers[24 + 19] = 0xFF;
  Bytes cd = ContentDescription({"Title"});
  cd[24] = 0xF0;  // title length past the object
  Bytes he = HeaderExtension({MetadataLibrary({Text("WM/AlbumTitle", "Album")})});
  he[24 + 18] = 0x01;  // data size disagrees with the object size
  const OverrunCase cases[] = {
      {"ExtendedContentDescriptionCount", ecd, 10, "Kept", 0, 5},
      {"MarkerCount", markers, -1, "", 1, 7},
      {"ContentDescriptionLengths", cd, 5, "", 0, 7},
      {"HeaderExtensionDataSize", he, 0, "Album", 0, 7},
  };
  for (const OverrunCase& c : cases) {
    SCOPED_TRACE(c.name);
    vlmtest::TempDir dir;
    std::string path = dir.File("x.wma");
    vlmtest::WriteFile(path, TypicalFile({c.object}));
    auto m = NewWmaMetadata();
    ASSERT_EQ(m->OpenFile(vlmtest::B(path).get()), S_OK);
    std::vector<std::string> tags = Tags(m.get());
    if (c.field >= 0) {
      EXPECT_EQ(tags[c.field], c.value);
    }
    EXPECT_EQ(Markers(m.get()).size(), c.markers);

    tags[c.changed] = "Changed";
    PutTags(m.get(), tags);
    ASSERT_EQ(m->SaveFile(vlmtest::B(path).get()), S_OK);
    ASSERT_EQ(m->OpenFile(vlmtest::B(path).get()), S_OK);
    EXPECT_EQ(Tags(m.get())[c.changed], "Changed");
    Bytes after = vlmtest::ReadFile(path);
    EXPECT_NE(std::search(after.begin(), after.end(), c.object.begin(), c.object.end()), after.end());
  }
}

TEST(AsfHostileHeaders, AnOverrunningMarkerTableIsReplacedByNewMarkers) {
  Bytes markers = MarkerObject({{"Old", (kPrerollMs + 2000) * 10000}});
  markers[24 + 16] = 7;  // seven markers said, one there
  vlmtest::TempDir dir;
  std::string path = dir.File("x.wma");
  vlmtest::WriteFile(path, TypicalFile({markers}));
  auto m = NewWmaMetadata();
  ASSERT_EQ(m->OpenFile(vlmtest::B(path).get()), S_OK);
  ASSERT_EQ(m->RemoveMarker(), S_OK);
  m->AddMarker(vlmtest::B("New").get(), 1);
  ASSERT_EQ(m->SaveFile(vlmtest::B(path).get()), S_OK);
  ASSERT_EQ(m->OpenFile(vlmtest::B(path).get()), S_OK);
  EXPECT_EQ(Markers(m.get()), (std::vector<MarkerSeen>{{"New", 1}}));
}

}  // namespace
