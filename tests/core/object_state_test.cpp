// The object's fields, options and tag properties as a host sees them.
#include <gtest/gtest.h>

#include "support/test_support.h"

using vlmtest::B;
using vlmtest::NewObject;
using vlmtest::Take;

namespace {

using StringGetter = HRESULT (ISonometa2::*)(BSTR*);
using StringPutter = HRESULT (ISonometa2::*)(BSTR);
// Holding the getter and putter as member pointers lets one loop test all the text properties
// alike. A new text property needs only a row in the table.
struct TagProperty {
  const char* name;
  StringGetter get;
  StringPutter put;
};
const TagProperty kTags[] = {
    {"infoAlbum", &ISonometa2::get_infoAlbum, &ISonometa2::put_infoAlbum},
    {"infoArtist", &ISonometa2::get_infoArtist, &ISonometa2::put_infoArtist},
    {"infoComments", &ISonometa2::get_infoComments, &ISonometa2::put_infoComments},
    {"infoCopyright", &ISonometa2::get_infoCopyright, &ISonometa2::put_infoCopyright},
    {"infoTitle", &ISonometa2::get_infoTitle, &ISonometa2::put_infoTitle},
    {"infoURL", &ISonometa2::get_infoURL, &ISonometa2::put_infoURL},
    {"infoEncodedBy", &ISonometa2::get_infoEncodedBy, &ISonometa2::put_infoEncodedBy},
    {"infoComposer", &ISonometa2::get_infoComposer, &ISonometa2::put_infoComposer},
    {"infoGenreS", &ISonometa2::get_infoGenreS, &ISonometa2::put_infoGenreS},
    {"infoOriginalArtist", &ISonometa2::get_infoOriginalArtist, &ISonometa2::put_infoOriginalArtist},
};

// T follows from the getter's out parameter, so one helper serves the number types alike. A getter
// that fails is reported here, and the value is returned all the same.
template <class T>
T Get(ISonometa2* o, HRESULT (ISonometa2::*getter)(T*)) {
  T v{};
  EXPECT_EQ((o->*getter)(&v), S_OK);
  return v;
}

// These are the values of an object that holds no file: empty texts, genre 12, which reads as
// "Other", and zero for the other numbers and the cue count.
void ExpectResetValues(ISonometa2* o) {
  for (const auto& t : kTags) {
    BSTR s = nullptr;
    (o->*t.get)(&s);
    // SysStringLen also gives 0 for null, so the length check alone could not tell an absent text
    // from an empty one.
    ASSERT_NE(s, nullptr) << t.name;  // empty, not null
    EXPECT_EQ(SysStringLen(s), 0u) << t.name;
    SysFreeString(s);
  }
  EXPECT_EQ(Get(o, &ISonometa2::get_infoGenre), 12);
  EXPECT_EQ(Get(o, &ISonometa2::get_infoYear), 0);
  EXPECT_EQ(Get(o, &ISonometa2::get_infoTrack), 0);
  // The braced list needs a single pointer type, so only getters with the same signature can stand
  // in it. One with another value type needs a line of its own.
  for (auto getter : {&ISonometa2::get_Frequency, &ISonometa2::get_Bitrate, &ISonometa2::get_Duration,
                      &ISonometa2::get_Size, &ISonometa2::get_Samples, &ISonometa2::get_Channels,
                      &ISonometa2::get_BitsPerSample, &ISonometa2::get_FormatTag})
    EXPECT_EQ(Get(o, getter), 0);
  BSTR fs = nullptr;
  o->get_FormatString(&fs);
  ASSERT_NE(fs, nullptr);
  EXPECT_EQ(SysStringLen(fs), 0u);
  SysFreeString(fs);
  EXPECT_EQ(Get(o, &ISonometa2::get_cueCount), 0);
}

TEST(ObjectState, NewObjectHoldsTheConstructionValues) {
  auto o = NewObject();
  ASSERT_TRUE(o);
  // The shared reset values come first; the checks after it cover the type and the two MP3
  // options, which the helper leaves out.
  ExpectResetValues(o.get());
  EXPECT_EQ(Get(o.get(), &ISonometa2::get_Type), TYPE_NONE);
  EXPECT_EQ(Get(o.get(), &ISonometa2::get_mp3TagInfoVersion), 1);
  EXPECT_EQ(Get(o.get(), &ISonometa2::get_mp3FastAnalysis), 0);
}

TEST(ObjectState, TagTextPutsAndGets) {
  auto o = NewObject();
  for (const auto& t : kTags) {
    SCOPED_TRACE(t.name);
    // The text mixes accented Latin letters with a character that code page 1252 lacks, so it
    // survives only if it is kept as wide text.
    EXPECT_EQ((o.get()->*t.put)(B("Ünïcødé \u65e5").get()), S_OK);
    // The same variable receives each new string, so the one before must have been taken or freed
    // by then. Otherwise it would leak.
    BSTR s = nullptr;
    (o.get()->*t.get)(&s);
    EXPECT_EQ(Take(s), "Ünïcødé \u65e5");

    // Null stores the empty, non-null text.
    EXPECT_EQ((o.get()->*t.put)(nullptr), S_OK);
    (o.get()->*t.get)(&s);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 0u);
    SysFreeString(s);

    // A zero character in the middle cuts the stored text.
    vlm::Bstr withZero(std::u16string_view(u"ab\0cd", 5));
    (o.get()->*t.put)(withZero.get());
    (o.get()->*t.get)(&s);
    EXPECT_EQ(Take(s), "ab");
  }
}

// The host's string is freed before the title is read again. The stored text must therefore stand
// on its own and not depend on the string that was passed in.
TEST(ObjectState, PuttingTheStoredStringItselfKeepsIt) {
  auto o = NewObject();
  o->put_infoTitle(B("Same").get());
  // A host may hand back the very string it got; the object must not free it first.
  BSTR held = nullptr;
  o->get_infoTitle(&held);
  EXPECT_EQ(o->put_infoTitle(held), S_OK);
  SysFreeString(held);
  BSTR s = nullptr;
  o->get_infoTitle(&s);
  EXPECT_EQ(Take(s), "Same");
}

// The tag version is held to 1..2, so 0 and -3 become 1 and 7 becomes 2. Genre, year and track
// have no such limit: 200 is kept although the genre table has no name for it, and so are the
// negative numbers.
TEST(ObjectState, NumbersAreStoredUnchangedButTagVersionIsClamped) {
  auto o = NewObject();
  struct {
    SHORT put, expected;
  } versions[] = {{0, 1}, {7, 2}, {-3, 1}, {2, 2}, {1, 1}};
  for (auto v : versions) {
    o->put_mp3TagInfoVersion(v.put);
    EXPECT_EQ(Get(o.get(), &ISonometa2::get_mp3TagInfoVersion), v.expected) << v.put;
  }
  o->put_infoGenre(200);
  EXPECT_EQ(Get(o.get(), &ISonometa2::get_infoGenre), 200);
  o->put_infoYear(-1);
  EXPECT_EQ(Get(o.get(), &ISonometa2::get_infoYear), -1);
  o->put_infoTrack(-7);
  EXPECT_EQ(Get(o.get(), &ISonometa2::get_infoTrack), -7);
  o->put_mp3FastAnalysis(5);  // any non-zero is true, and the value is kept as put
  EXPECT_EQ(Get(o.get(), &ISonometa2::get_mp3FastAnalysis), 5);
}

TEST(ObjectState, WmaSupportReadsFalseWithoutTheComponent) {
  auto o = NewObject();
  o->put_WmaFormatEnabled(VARIANT_FALSE);
  EXPECT_EQ(Get(o.get(), &ISonometa2::get_WmaFormatEnabled), VARIANT_FALSE);
}

// A null out pointer must give E_POINTER instead of being written through. Number getters, text
// getters and GenreToString are each tried, since they return different kinds of value.
TEST(ObjectState, MissingOutPointersAreRefused) {
  auto o = NewObject();
  EXPECT_EQ(o->get_Frequency(nullptr), E_POINTER);
  EXPECT_EQ(o->get_infoTitle(nullptr), E_POINTER);
  EXPECT_EQ(o->get_FormatString(nullptr), E_POINTER);
  EXPECT_EQ(o->GenreToString(1, nullptr), E_POINTER);
}

}  // namespace
