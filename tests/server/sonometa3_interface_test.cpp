// ISonometa3 as hosts reach it: a host of the second release, built with the
// old header, runs unchanged; new hosts find every new member by name and
// pass lists and bytes as automation arrays.
#include <cstring>
#include <filesystem>
#include <map>

#include "server/module_host.h"
#include "server/release2_host.h"
#include "support/variant_arrays.h"
#include "vlm/objects.h"

namespace servertest {
namespace {

using vlm::ComPtr;
using Strings = std::vector<std::string>;

class Sonometa3Interface : public RegisteredModuleTest {
 protected:
  void SetUp() override {
    RegisteredModuleTest::SetUp();
    ASSERT_EQ(object_->QueryInterface(IID_ISonometa3, v3_.outVoid()), S_OK);
  }

  std::string Copy(const std::string& fixture) {
    std::string to = dir_.File(std::filesystem::path(fixture).filename().string());
    std::filesystem::copy_file(vlmtest::FixturePath(fixture), to);
    return to;
  }

  DISPID IdOf(const char16_t* name) {
    std::u16string copy = name;
    LPOLESTR names[] = {copy.data()};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(object_->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK) << vlm::WideToUtf8(name);
    return id;
  }

  // Calls a member by name with the arguments in the order a script writes
  // them (they are cleared); the result goes to *result when given.
  HRESULT Invoke(const char16_t* name, WORD flags, std::vector<VARIANT> args, VARIANT* result = nullptr) {
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, (UINT)reversed.size(), 0};
    DISPID putId = DISPID_PROPERTYPUT;
    if (flags == DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &putId;
      params.cNamedArgs = 1;
    }
    VARIANT ignored;
    VariantInit(&ignored);
    HRESULT hr = object_->Invoke(IdOf(name), GUID_NULL, 0, flags, &params, result ? result : &ignored, nullptr, nullptr);
    VariantClear(&ignored);
    for (VARIANT& v : args) VariantClear(&v);
    return hr;
  }
  static VARIANT Text(const std::string& s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = vlmtest::B(s).release();
    return v;
  }
  static VARIANT Long(int32_t n) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
  }

  ComPtr<ISonometa3> v3_;
};

TEST_F(Sonometa3Interface, AHostBuiltWithTheOldHeaderRunsUnchanged) {
  const std::string file = Copy("mpeg/lame_mpeg2_id3v1.mp3");
  // What today's interface says of the file before the old host writes it.
  ComPtr<ISonometa2> fresh = CreateByProgId();
  ASSERT_EQ(fresh->GetAudioInformation(vlmtest::B(file).get()), S_OK);
  BSTR title = nullptr;
  fresh->get_infoTitle(&title);
  const std::string titleBefore = vlmtest::Take(title);
  LONG duration = 0;
  fresh->get_Duration(&duration);

  const Observations seen = RunRelease2Host(file, "Written by an old host");
  const std::map<std::string, std::string> got(seen.begin(), seen.end());
  ASSERT_EQ(got.count("create"), 0u) << got.at("create");
  const std::map<std::string, std::string> expected = {
      {"GetAudioInformation", "0x00000000"},
      {"Type", std::to_string(TYPE_MPEG)},
      {"Duration", std::to_string(duration)},
      {"infoTitle", titleBefore},
      {"GenreToString(17)", "Rock"},
      {"GetIDsOfNames(infoTitle)", "46"},
      {"Invoke(infoTitle)", titleBefore},
      {"put_infoTitle", "0x00000000"},
      {"SetAudioInformation", "0x00000000"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(got.at(name), value) << name;
  EXPECT_FALSE(titleBefore.empty());

  // The new interface reads what the old host wrote, in its field and its key.
  ASSERT_EQ(v3_->GetAudioInformation(vlmtest::B(file).get()), S_OK);
  VARIANT values;
  VariantInit(&values);
  ASSERT_EQ(v3_->GetTagValues(vlmtest::B("TITLE").get(), &values), S_OK);
  EXPECT_EQ(vlmtest::TakeStrings(values), Strings{"Written by an old host"});
}

TEST_F(Sonometa3Interface, BothInterfacesAreTheSameObjectAndReportErrors) {
  ComPtr<ISonometa2> two;
  ASSERT_EQ(v3_->QueryInterface(IID_ISonometa2, two.outVoid()), S_OK);
  EXPECT_EQ(static_cast<void*>(two.get()), static_cast<void*>(v3_.get()));
  ComPtr<ISupportErrorInfo> support;
  ASSERT_EQ(object_->QueryInterface(IID_ISupportErrorInfo, support.outVoid()), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ISonometa3), S_OK);
}

TEST_F(Sonometa3Interface, DispatchByNameReachesTheNewMembers) {
  // A list of strings in, the same list out; the field shows it too.
  ASSERT_EQ(Invoke(u"SetTagValues", DISPATCH_METHOD, {Text("Artist"), vlmtest::StringArray({"A", "B"})}), S_OK);
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(Invoke(u"GetTagValues", DISPATCH_METHOD, {Text("ARTIST")}, &result), S_OK);
  EXPECT_EQ(vlmtest::TakeStrings(result), (Strings{"A", "B"}));
  ASSERT_EQ(Invoke(u"infoArtist", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(vlmtest::Take(result.bstrVal), "A; B");

  // A script's array holds variants, and it may pass its variable by reference.
  VARIANT inner = Text("Various");
  VARIANT item = inner;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_ARRAY | VT_VARIANT;
  list.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  static_cast<VARIANT*>(list.parray->pvData)[0] = item;
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_VARIANT;
  byRef.pvarVal = &list;
  ASSERT_EQ(Invoke(u"SetTagValues", DISPATCH_METHOD, {Text("ALBUMARTIST"), byRef}), S_OK);
  VariantClear(&list);
  ASSERT_EQ(Invoke(u"TagKeys", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(vlmtest::TakeStrings(result), (Strings{"ALBUMARTIST", "ARTIST"}));
  ASSERT_EQ(Invoke(u"RemoveTag", DISPATCH_METHOD, {Text("albumartist")}), S_OK);

  // Pictures: bytes in as VT_ARRAY | VT_UI1, out the same.
  const vlmtest::Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10};
  ASSERT_EQ(Invoke(u"AddPicture", DISPATCH_METHOD,
                   {Long(3), Text("image/jpeg"), Text("cover"), vlmtest::ByteArray(jpeg)}),
            S_OK);
  ASSERT_EQ(Invoke(u"pictureData", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(vlmtest::TakeBytes(result), jpeg);
  ASSERT_EQ(Invoke(u"pictureData", DISPATCH_PROPERTYPUT, {vlmtest::ByteArray({1, 2})}), S_OK);
  ASSERT_EQ(Invoke(u"pictureSize", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I8);
  EXPECT_EQ(result.llVal, 2);
  ASSERT_EQ(Invoke(u"DeletePicture", DISPATCH_METHOD, {}), S_OK);
  ASSERT_EQ(Invoke(u"pictureCount", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 0);

  // The wide twins, typed as the type library says.
  const std::string file = Copy("flac/tagged.flac");
  ASSERT_EQ(Invoke(u"GetAudioInformation", DISPATCH_METHOD, {Text(file)}), S_OK);
  ASSERT_EQ(Invoke(u"Size64", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I8);
  EXPECT_EQ(result.llVal, (int64_t)std::filesystem::file_size(file));
  ASSERT_EQ(Invoke(u"Duration64", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  LONG duration = 0;
  object_->get_Duration(&duration);
  EXPECT_EQ(result.dblVal, (double)duration);
  EXPECT_GT(duration, 0);
}

}  // namespace
}  // namespace servertest
