// Files made by a common encoder read with the values it stored and that
// other ASF readers report (ffprobe, mutagen).
#include <gtest/gtest.h>

#include "wmameta/wma_object_helpers.h"

namespace {

using asftest::MarkerSeen;
using vlmtest::B;
using vlmtest::FixturePath;

struct Numbers {
  LONG frequency, bitrate, duration, size, samples, channels, bits;
};

Numbers Read(IWmaMetadata* m) {
  Numbers n{};
  m->get_Frequency(&n.frequency);
  m->get_Bitrate(&n.bitrate);
  m->get_Duration(&n.duration);
  m->get_Size(&n.size);
  m->get_Samples(&n.samples);
  m->get_Channels(&n.channels);
  m->get_BitsPerSample(&n.bits);
  return n;
}

TEST(WmaFixtures, TaggedFileReadsWhatTheEncoderStored) {
  auto m = asftest::NewWmaMetadata();
  ASSERT_EQ(m->OpenFile(B(FixturePath("wmameta/tagged.wma")).get()), S_OK);
  LONG code = -1;
  m->get_ErrorCode(&code);
  EXPECT_EQ(code, 0);

  Numbers n = Read(m.get());
  EXPECT_EQ(n.frequency, 22050);
  EXPECT_EQ(n.channels, 1);
  EXPECT_EQ(n.bits, 16);
  EXPECT_EQ(n.bitrate, 24000);
  EXPECT_EQ(n.size, (LONG)vlmtest::ReadFile(FixturePath("wmameta/tagged.wma")).size());
  // ffprobe reports 4.04 s; the play duration less the 3100 ms preroll.
  EXPECT_NEAR(n.duration, 4040, 20);
  EXPECT_EQ(n.samples, (LONG)((int64_t)n.duration * 22050 / 1000));
  BSTR format = nullptr;
  m->get_FormatString(&format);
  EXPECT_EQ(vlmtest::Take(format), "Windows Media Audio V8");

  // Album, Artist, Comments, Copyright, Genre, Title, Year, URL, Track,
  // EncodedBy, Composer, OriginalArtist. ffmpeg keeps the comment and the
  // year only in the Extended Content Description ("Description", "date").
  EXPECT_EQ(asftest::Tags(m.get()),
            (std::vector<std::string>{"Test Album", "Test Artist", "A comment", "(c) Tester", "Ambient", "Sine Song",
                                      "2003", "http://example.com/", "7", "", "Some Composer", "Old Artist"}));
  // The Marker Object is the one ffmpeg leaves out of the header's count.
  EXPECT_EQ(asftest::Markers(m.get()), (std::vector<MarkerSeen>{{"Intro", 0}, {"Middle", 1}, {"End", 3}}));
}

TEST(WmaFixtures, PlainFileHasNoTagsOrMarkers) {
  auto m = asftest::NewWmaMetadata();
  ASSERT_EQ(m->OpenFile(B(FixturePath("wmameta/plain.wma")).get()), S_OK);
  Numbers n = Read(m.get());
  EXPECT_EQ(n.frequency, 22050);
  EXPECT_NEAR(n.duration, 1000, 60);
  EXPECT_EQ(asftest::Tags(m.get()), std::vector<std::string>(12, ""));
  EXPECT_TRUE(asftest::Markers(m.get()).empty());
}

}  // namespace

namespace {

// What an open leaves in the object, to compare two opens.
struct Opened {
  HRESULT hr;
  LONG code;
  std::vector<LONG> numbers;
  std::vector<std::string> tags;
  std::vector<MarkerSeen> markers;
  bool operator==(const Opened&) const = default;
};

Opened Seen(IWmaMetadata* m, HRESULT hr) {
  Opened o{hr, -1, {}, asftest::Tags(m), asftest::Markers(m)};
  m->get_ErrorCode(&o.code);
  Numbers n = Read(m);
  o.numbers = {n.frequency, n.bitrate, n.duration, n.size, n.samples, n.channels, n.bits};
  return o;
}

// The component hands the module the bytes it has opened: they read as the
// file opened by its name does, whole, cut short, or not ASF at all.
TEST(WmaFixtures, BytesHandedOverReadAsTheFileOpenedByName) {
  vlmtest::TempDir dir;
  const vlmtest::Bytes tagged = vlmtest::ReadFile(FixturePath("wmameta/tagged.wma"));
  const struct {
    const char* name;
    vlmtest::Bytes bytes;
  } cases[] = {
      {"tagged.wma", tagged},
      {"plain.wma", vlmtest::ReadFile(FixturePath("wmameta/plain.wma"))},
      {"cut.wma", vlmtest::Bytes(tagged.begin(), tagged.begin() + 600)},
      {"text.wma", vlmtest::Bytes(5000, 'x')},
      {"empty.wma", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    vlmtest::WriteFile(path, c.bytes);
    auto byName = asftest::NewWmaMetadata();
    const Opened named = Seen(byName.get(), byName->OpenFile(B(path).get()));

    auto m = asftest::NewWmaMetadata();
    vlm::ComPtr<IWmaMetadataBytes> bytes;
    ASSERT_EQ(m->QueryInterface(IID_IWmaMetadataBytes, bytes.outVoid()), S_OK);
    const vlm::MemoryBytes memory(c.bytes);
    EXPECT_EQ(Seen(m.get(), bytes->OpenBytes(&memory)), named);
    const vlmtest::FileOnDisk file(path);
    EXPECT_EQ(Seen(m.get(), bytes->OpenBytes(&file)), named);
    EXPECT_EQ(bytes->OpenBytes(nullptr), E_INVALIDARG);
  }
}

}  // namespace
