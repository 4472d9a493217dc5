// A new format is one folder and one line in the format table: the toy
// format of this folder is chosen by its extension, found by the queries,
// read and written through the object like every other format, and named
// wherever the component and the command list the types.
#include <gtest/gtest.h>

#include <string>

#include "format_types.h"
#include "object/file_type.h"
#include "object/format_table.h"
#include "server/type_library.h"
#include "support/test_support.h"
#include "toy/toy_format.h"

namespace {

// The command's list of types, made from this table when the test is built.
const tool::FormatType kListedTypes[] = {
#include "format_types.inc"
};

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

TEST(ToyFormat, IsNamedWhereverTheTypesAreListed) {
  const vlm::EnumDescription& codes = vlm::server::kSonometa2Library.enums[0];
  const vlm::ConstantDescription& last = codes.constants[codes.constantCount - 1];
  EXPECT_EQ(std::u16string(last.name), u"TYPE_TOY");
  EXPECT_EQ(last.value, vlm::kToyType);
  EXPECT_EQ(std::u16string(last.helpString), u"Toy");

  const tool::FormatType& listed = kListedTypes[std::size(kListedTypes) - 1];
  EXPECT_EQ(listed.code, vlm::kToyType);
  EXPECT_STREQ(listed.name, "Toy");
  EXPECT_STREQ(listed.article, "a");
}

}  // namespace
