// ".oga", the Ogg audio extension, names an Ogg file as ".ogg" does: the file
// reads the same under either name, and a write through the new name works.
#include <gtest/gtest.h>

#include "support/reported_fields.h"
#include "support/test_support.h"

namespace {

using vlmtest::B;

TEST(OgaExtension, ReadsAndWritesAsOgg) {
  vlmtest::TempDir dir;
  const vlmtest::Bytes bytes = vlmtest::ReadFile(vlmtest::FixturePath("ogg/oggenc_tagged.ogg"));
  const std::string ogg = dir.File("a.ogg"), oga = dir.File("a.oga");
  vlmtest::WriteFile(ogg, bytes);
  vlmtest::WriteFile(oga, bytes);
  vlmtest::Reported asOgg = vlmtest::ReadThroughObject(ogg), asOga = vlmtest::ReadThroughObject(oga);
  EXPECT_EQ(asOga.type, TYPE_OGG);
  EXPECT_EQ(asOga.title, asOgg.title);
  EXPECT_FALSE(asOga.title.empty());
  EXPECT_EQ(asOga.duration, asOgg.duration);
  EXPECT_EQ(asOga.samples, asOgg.samples);
  EXPECT_EQ(asOga.formatString, asOgg.formatString);

  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(B(oga).get()), S_OK);
  o->put_infoTitle(B("Renamed").get());
  ASSERT_EQ(o->SetAudioInformation(B(oga).get()), S_OK);
  EXPECT_EQ(vlmtest::ReadThroughObject(oga).title, "Renamed");
}

}  // namespace
