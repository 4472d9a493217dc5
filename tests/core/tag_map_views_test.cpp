// The property map of ISonometa3 and the thirteen fields as views of it:
// setting either side shows on the other, every field's rule still holds,
// and a read or ResetInformation leaves only what the file gave.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "support/variant_arrays.h"

using vlmtest::B;
using vlmtest::Take;

namespace {

using Strings = std::vector<std::string>;

// Each test holds two interfaces of one object: object_ with the named fields and map_ with keys,
// value lists and pictures. The helpers wrap the variant and string handling, so a test can write
// through one side and read through the other. Besides that agreement, the tests check which keys
// and values are refused, how the picture cursor moves, and that reading a file replaces what the
// host had set.
class TagMapViews : public ::testing::Test {
 protected:
  // A failed assertion here makes the framework skip the test body, so no test runs with an empty
  // map_.
  void SetUp() override { ASSERT_EQ(object_->QueryInterface(IID_ISonometa3, map_.outVoid()), S_OK); }

  // A key without values is no error: the call still returns S_OK and the list comes back empty.
  Strings Values(const std::string& key) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(map_->GetTagValues(B(key).get(), &v), S_OK) << key;
    return vlmtest::TakeStrings(v);
  }
  Strings Keys() {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(map_->get_TagKeys(&v), S_OK);
    return vlmtest::TakeStrings(v);
  }
  // The array is cleared as soon as the call returns, so the object has to keep its own copy of
  // the strings for later reads.
  HRESULT Set(const std::string& key, const Strings& values) {
    VARIANT v = vlmtest::StringArray(values);
    HRESULT hr = map_->SetTagValues(B(key).get(), &v);
    VariantClear(&v);
    return hr;
  }
  // Passes one bare string instead of an array. The variant takes over the string from release(),
  // and VariantClear frees it.
  HRESULT SetText(const std::string& key, const std::string& text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = B(text).release();
    HRESULT hr = map_->SetTagValues(B(key).get(), &v);
    VariantClear(&v);
    return hr;
  }
  std::string Text(HRESULT (ISonometa2::*get)(BSTR*)) {
    BSTR s = nullptr;
    EXPECT_EQ((object_.get()->*get)(&s), S_OK);
    return Take(s);
  }
  // T is deduced from the getter's out parameter, so the same helper serves integer and
  // floating-point properties of different widths.
  template <class T>
  T Number(HRESULT (ISonometa2::*get)(T*)) {
    T n{};
    EXPECT_EQ((object_.get()->*get)(&n), S_OK);
    return n;
  }

  vlm::ComPtr<ISonometa2> object_ = vlmtest::NewObject();
  vlm::ComPtr<ISonometa3> map_;
};

// Each text field under its key, both ways, with the field's own rule that
// a text ends at its first zero character.
TEST_F(TagMapViews, EveryTextFieldIsItsKey) {
  const struct {
    const char* key;
    HRESULT (ISonometa2::*get)(BSTR*);
    HRESULT (ISonometa2::*put)(BSTR);
  } fields[] = {
      {"ALBUM", &ISonometa2::get_infoAlbum, &ISonometa2::put_infoAlbum},
      {"ARTIST", &ISonometa2::get_infoArtist, &ISonometa2::put_infoArtist},
      {"COMMENT", &ISonometa2::get_infoComments, &ISonometa2::put_infoComments},
      {"COPYRIGHT", &ISonometa2::get_infoCopyright, &ISonometa2::put_infoCopyright},
      {"TITLE", &ISonometa2::get_infoTitle, &ISonometa2::put_infoTitle},
      {"URL", &ISonometa2::get_infoURL, &ISonometa2::put_infoURL},
      {"ENCODEDBY", &ISonometa2::get_infoEncodedBy, &ISonometa2::put_infoEncodedBy},
      {"COMPOSER", &ISonometa2::get_infoComposer, &ISonometa2::put_infoComposer},
      {"ORIGINALARTIST", &ISonometa2::get_infoOriginalArtist, &ISonometa2::put_infoOriginalArtist},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.key);
    EXPECT_EQ(Values(f.key), Strings{});
    // The two accented letters are spelled as UTF-8 bytes, so the round trip also covers text
    // outside ASCII.
    ASSERT_EQ((object_.get()->*f.put)(B("Put \xC3\xA9t\xC3\xA9").get()), S_OK);
    EXPECT_EQ(Values(f.key), Strings{"Put \xC3\xA9t\xC3\xA9"});
    ASSERT_EQ(Set(f.key, {"One"}), S_OK);
    EXPECT_EQ(Text(f.get), "One");
    // Several values: the field shows them joined, the map keeps each.
    ASSERT_EQ(Set(f.key, {"A", "B"}), S_OK);
    EXPECT_EQ(Text(f.get), "A; B");
    EXPECT_EQ(Values(f.key), (Strings{"A", "B"}));
    // A put of the field since makes the map show the field again.
    ASSERT_EQ((object_.get()->*f.put)(B("Later").get()), S_OK);
    EXPECT_EQ(Values(f.key), Strings{"Later"});
    ASSERT_EQ(map_->RemoveTag(B(f.key).get()), S_OK);
    EXPECT_EQ(Text(f.get), "");
    EXPECT_EQ(Values(f.key), Strings{});
  }
  // The explicit length 8 keeps the zero character and the "here" after it; a plain literal would
  // already end at "Cut". The lower-case key reaches the same TITLE field.
  ASSERT_EQ(SetText("title", std::string("Cut\0here", 8)), S_OK);
  EXPECT_EQ(Text(&ISonometa2::get_infoTitle), "Cut");
}

// The numbers keep their fields' rules: the year and the track are the
// leading number of the value, the track within 16 bits; the map keeps the
// full value while the field agrees with it.
TEST_F(TagMapViews, NumbersAndTheGenreKeepTheirRules) {
  // The field and the map may differ: "3/12" gives track 3 but is shown whole, and "70000" is held
  // to 32767 in the field while the map keeps "70000". "undated" has no leading number, so the
  // year is 0 and the key shows no value.
  const struct {
    const char* key;
    Strings given;
    long long field;
    Strings shown;
  } cases[] = {
      {"DATE", {"2004-05-06"}, 2004, {"2004-05-06"}},
      {"DATE", {"1999"}, 1999, {"1999"}},
      {"DATE", {"undated"}, 0, {}},
      {"TRACKNUMBER", {"3/12"}, 3, {"3/12"}},
      {"TRACKNUMBER", {"70000"}, 32767, {"70000"}},
      {"TRACKNUMBER", {"-5"}, -5, {"-5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.given[0]);
    ASSERT_EQ(Set(c.key, c.given), S_OK);
    // The key is compared as a std::string because comparing two char pointers would compare
    // addresses. Both getters are widened to one type for the check below.
    long long field = c.key == std::string("DATE") ? (long long)Number(&ISonometa2::get_infoYear)
                                                    : (long long)Number(&ISonometa2::get_infoTrack);
    EXPECT_EQ(field, c.field);
    EXPECT_EQ(Values(c.key), c.shown);
  }
  ASSERT_EQ(object_->put_infoYear(1987), S_OK);
  EXPECT_EQ(Values("DATE"), Strings{"1987"});
  // Track 0 means no track: the "-5" left by the last case disappears and the key has no values.
  ASSERT_EQ(object_->put_infoTrack(0), S_OK);
  EXPECT_EQ(Values("TRACKNUMBER"), Strings{});

  // A known name gives its number; another keeps "Other" (12).
  ASSERT_EQ(SetText("Genre", "Jazz"), S_OK);
  EXPECT_EQ(Number(&ISonometa2::get_infoGenre), 8);
  EXPECT_EQ(Text(&ISonometa2::get_infoGenreS), "Jazz");
  ASSERT_EQ(SetText("GENRE", "Nu Whatever"), S_OK);
  EXPECT_EQ(Number(&ISonometa2::get_infoGenre), 12);
  // A genre given by its number alone shows by its name.
  ASSERT_EQ(object_->put_infoGenreS(B("").get()), S_OK);
  ASSERT_EQ(object_->put_infoGenre(17), S_OK);
  EXPECT_EQ(Values("GENRE"), Strings{"Rock"});
  // With no genre text, number 12 counts as no genre, so the key shows nothing rather than
  // "Other".
  ASSERT_EQ(object_->put_infoGenre(12), S_OK);
  EXPECT_EQ(Values("GENRE"), Strings{});
}

TEST_F(TagMapViews, OtherKeysAreKeptByTheirNormalizedNameAndAReadClearsThem) {
  ASSERT_EQ(Set("AlbumArtist", {"Various"}), S_OK);
  ASSERT_EQ(Set("MUSICBRAINZ_TRACKID", {"id-1"}), S_OK);
  ASSERT_EQ(SetText("ARTIST", "Someone"), S_OK);
  // The keys come back in upper case and sorted, not in the order they were set: ARTIST was set
  // last but is listed second.
  EXPECT_EQ(Keys(), (Strings{"ALBUMARTIST", "ARTIST", "MUSICBRAINZ_TRACKID"}));
  EXPECT_EQ(Values("albumartist"), Strings{"Various"});
  ASSERT_EQ(SetText("ALBUMARTIST", ""), S_OK) << "one empty string removes";
  VARIANT empty;
  VariantInit(&empty);
  ASSERT_EQ(map_->SetTagValues(B("MUSICBRAINZ_TRACKID").get(), &empty), S_OK) << "VT_EMPTY removes";
  EXPECT_EQ(Keys(), Strings{"ARTIST"});
  // An empty key, one with an equals sign and one with a control character are refused for reading
  // as well as for writing.
  for (const char* bad : {"", "A=B", "TAB\tKEY"}) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(map_->GetTagValues(B(bad).get(), &v), AUDIO_E_INVALIDPARAMETER) << bad;
    EXPECT_EQ(Set(bad, {"x"}), AUDIO_E_INVALIDPARAMETER) << bad;
  }
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  EXPECT_EQ(map_->SetTagValues(B("BPM").get(), &number), AUDIO_E_INVALIDPARAMETER) << "values are strings";

  // MOOD is set only so that the read below has a host value to drop.
  ASSERT_EQ(Set("MOOD", {"calm"}), S_OK);
  ASSERT_EQ(object_->GetAudioInformation(B(vlmtest::FixturePath("ogg/oggenc_tagged.ogg")).get()), S_OK);
  // What the read gave, through the fields; nothing the host had set.
  const std::string title = Text(&ISonometa2::get_infoTitle);
  // An empty title would say nothing about the view, so the test stops here if the fixture gave
  // none.
  ASSERT_FALSE(title.empty());
  EXPECT_EQ(Values("TITLE"), Strings{title});
  EXPECT_EQ(Values("MOOD"), Strings{});
  Strings keys = Keys();
  EXPECT_NE(std::find(keys.begin(), keys.end(), "TITLE"), keys.end());
  EXPECT_EQ(std::find(keys.begin(), keys.end(), "MOOD"), keys.end());
}

// The cursor counts from 1. With no pictures there is no current one, so both reading a picture
// property and moving to number 1 give AUDIO_E_INDEXRANGE.
TEST_F(TagMapViews, PicturesAreAddedEditedAndDeletedUnderTheCursor) {
  LONG n = -1;
  ASSERT_EQ(map_->get_pictureCount(&n), S_OK);
  EXPECT_EQ(n, 0);
  LONG type = 0;
  EXPECT_EQ(map_->get_pictureType(&type), AUDIO_E_INDEXRANGE);
  EXPECT_EQ(map_->put_pictureNum(1), AUDIO_E_INDEXRANGE);

  const vlmtest::Bytes png = {0x89, 'P', 'N', 'G', 1, 2, 3};
  VARIANT data = vlmtest::ByteArray(png);
  ASSERT_EQ(map_->AddPicture(3, B("image/png").get(), B("front").get(), &data), S_OK);
  // Cleared right after the add; the bytes read back further down must therefore come from the
  // object's own copy.
  VariantClear(&data);
  data = vlmtest::ByteArray({0xFF, 0xD8, 0xFF});
  ASSERT_EQ(map_->AddPicture(4, B("image/jpeg").get(), B("back").get(), &data), S_OK);
  VariantClear(&data);
  ASSERT_EQ(map_->get_pictureCount(&n), S_OK);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(map_->get_pictureNum(&n), S_OK);
  EXPECT_EQ(n, 2) << "the added picture is the current one";

  // Moves from the JPEG, number 2, back to the PNG; the property calls that follow all act on that
  // picture.
  ASSERT_EQ(map_->put_pictureNum(1), S_OK);
  BSTR mime = nullptr;
  ASSERT_EQ(map_->get_pictureMime(&mime), S_OK);
  EXPECT_EQ(Take(mime), "image/png");
  LONGLONG size = 0;
  ASSERT_EQ(map_->get_pictureSize(&size), S_OK);
  EXPECT_EQ(size, (LONGLONG)png.size());
  VARIANT got;
  VariantInit(&got);
  ASSERT_EQ(map_->get_pictureData(&got), S_OK);
  EXPECT_EQ(vlmtest::TakeBytes(got), png);
  ASSERT_EQ(map_->put_pictureType(0), S_OK);
  ASSERT_EQ(map_->get_pictureType(&type), S_OK);
  EXPECT_EQ(type, 0);

  // More than 16 MiB is refused, with a description that says why.
  data = vlmtest::ByteArray(vlmtest::Bytes((16u << 20) + 1, 0));
  EXPECT_EQ(map_->put_pictureData(&data), AUDIO_E_INVALIDOPERATION);
  VariantClear(&data);
  IErrorInfo* info = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  BSTR why = nullptr;
  info->GetDescription(&why);
  info->Release();
  EXPECT_NE(Take(why).find("16 MiB"), std::string::npos);

  // Deletes number 1, the PNG. The remaining picture becomes the current one without a
  // put_pictureNum, as its description "back" shows.
  ASSERT_EQ(map_->DeletePicture(), S_OK);
  ASSERT_EQ(map_->get_pictureCount(&n), S_OK);
  EXPECT_EQ(n, 1);
  BSTR description = nullptr;
  ASSERT_EQ(map_->get_pictureDescription(&description), S_OK);
  EXPECT_EQ(Take(description), "back");
  ASSERT_EQ(object_->GetAudioInformation(B(vlmtest::FixturePath("ogg/oggenc_tagged.ogg")).get()), S_OK);
  ASSERT_EQ(map_->get_pictureCount(&n), S_OK);
  EXPECT_EQ(n, 0) << "a read starts from the file's pictures";
}

// Reads one small file, so its size and sample count fit the narrow properties too and both
// interfaces can be compared for equality.
TEST_F(TagMapViews, WideTwinsAgreeWithTheNarrowProperties) {
  ASSERT_EQ(object_->GetAudioInformation(B(vlmtest::FixturePath("flac/tagged.flac")).get()), S_OK);
  LONGLONG size = 0, samples = 0;
  double duration = 0;
  ASSERT_EQ(map_->get_Size64(&size), S_OK);
  ASSERT_EQ(map_->get_Samples64(&samples), S_OK);
  ASSERT_EQ(map_->get_Duration64(&duration), S_OK);
  EXPECT_EQ(size, (LONGLONG)vlmtest::ReadFile(vlmtest::FixturePath("flac/tagged.flac")).size());
  EXPECT_EQ(size, Number(&ISonometa2::get_Size));
  EXPECT_EQ(samples, Number(&ISonometa2::get_Samples));
  EXPECT_EQ(duration, Number(&ISonometa2::get_Duration));
  // Without this, two sample counts of 0 would agree and prove nothing.
  EXPECT_GT(samples, 0);
}

}  // namespace
