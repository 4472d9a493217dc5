// A new format is one folder and one line in the format table: the toy
// format of this folder is chosen by its extension, found by the queries,
// read and written through the object like every other format.
#include <gtest/gtest.h>

#include "object/file_type.h"
#include "object/format_table.h"
#include "support/test_support.h"
#include "toy/toy_format.h"

namespace {

using vlmtest::B;

vlmtest::Bytes ToyFile(const std::string& title) {
  vlmtest::Bytes b;
  vlmtest::PutBytes(b, "TOY1");
  vlmtest::PutLE32(b, 22050);
  vlmtest::PutBytes(b, title);
  return b;
}

TEST(ToyFormat, JoinsEveryPathThroughTheTable) {
  EXPECT_EQ(vlm::TypeFromExtension(u"song.TOY"), vlm::kToyType);
  ASSERT_EQ(vlm::FormatOfType(vlm::kToyType), &vlm::kToyFormat);

  vlmtest::TempDir dir;
  const std::string path = dir.File("song.toy");
  vlmtest::WriteFile(path, ToyFile("Old"));
  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  SHORT type = 0;
  LONG rate = 0;
  BSTR title = nullptr;
  o->get_Type(&type);
  o->get_Frequency(&rate);
  o->get_infoTitle(&title);
  EXPECT_EQ(type, vlm::kToyType);
  EXPECT_EQ(rate, 22050);
  EXPECT_EQ(vlmtest::Take(title), "Old");

  o->put_infoTitle(B("New").get());
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  EXPECT_EQ(vlmtest::ReadFile(path), ToyFile("New"));

  // The queries find it by content, whatever the name says.
  const std::string renamed = dir.File("song.dat");
  vlmtest::WriteFile(renamed, ToyFile("x"));
  VARIANT_BOOL audio = VARIANT_FALSE, supported = VARIANT_FALSE;
  o->IsAudioFile(B(renamed).get(), &audio);
  o->IsInfoSupported(B(path).get(), &supported);
  EXPECT_EQ(audio, VARIANT_TRUE);
  EXPECT_EQ(supported, VARIANT_TRUE);
}

}  // namespace
