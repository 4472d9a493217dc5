// The component finds the WMA metadata module through the registry, as it
// does in a host: at construction and when WMA support is switched on.
#include <gtest/gtest.h>

#include "support/wma_module.h"

namespace {

using vlmtest::B;
using vlmtest::Take;

// The start value 1 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a getter that stores
// nothing is noticed.
VARIANT_BOOL Enabled(ISonometa2* o) {
  VARIANT_BOOL v = 1;
  EXPECT_EQ(o->get_WmaFormatEnabled(&v), S_OK);
  return v;
}

// Reads the file anew on each call; an empty result for the tagged fixture means that no WMA
// component did the reading.
std::string TitleOf(ISonometa2* o, const std::string& path) {
  EXPECT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  BSTR s = nullptr;
  o->get_infoTitle(&s);
  return Take(s);
}

TEST(WmaRegisteredComponent, IsHeldOnlyWhenItCanBeCreated) {
  vlmtest::PrivateRegistry registry;
  std::string tagged = vlmtest::FixturePath("wmameta/tagged.wma");
  {
    // Nothing registered: creation fails silently, and stays failing.
    auto o = vlmtest::NewObject();
    EXPECT_EQ(Enabled(o.get()), VARIANT_FALSE);
    // Switching on returns S_OK even when the component cannot be created, so only the getter
    // tells whether it worked.
    EXPECT_EQ(o->put_WmaFormatEnabled(VARIANT_TRUE), S_OK);
    EXPECT_EQ(Enabled(o.get()), VARIANT_FALSE);
    EXPECT_EQ(TitleOf(o.get(), tagged), "");
  }
  ASSERT_EQ(vlmtest::WmaModule().registerServer(), S_OK);
  auto o = vlmtest::NewObject();
  EXPECT_EQ(Enabled(o.get()), VARIANT_TRUE);
  EXPECT_EQ(TitleOf(o.get(), tagged), "Sine Song");
  EXPECT_EQ(o->put_WmaFormatEnabled(VARIANT_FALSE), S_OK);
  EXPECT_EQ(Enabled(o.get()), VARIANT_FALSE);
  // Switching off releases the component at once, while the object itself lives on; the module
  // then has nothing left to keep it loaded.
  EXPECT_EQ(vlmtest::WmaModule().canUnloadNow(), S_OK);
  // Any non-zero value is true; the switch-on identity is created.
  EXPECT_EQ(o->put_WmaFormatEnabled(1), S_OK);
  EXPECT_EQ(Enabled(o.get()), VARIANT_TRUE);
  EXPECT_EQ(TitleOf(o.get(), tagged), "Sine Song");
  o.reset();
  EXPECT_EQ(vlmtest::WmaModule().canUnloadNow(), S_OK);
  ASSERT_EQ(vlmtest::WmaModule().unregisterServer(), S_OK);
}

TEST(WmaRegisteredComponent, TypeQueriesAskTheComponentWhileItIsHeld) {
  vlmtest::PrivateRegistry registry;
  ASSERT_EQ(vlmtest::WmaModule().registerServer(), S_OK);
  vlmtest::TempDir dir;
  // Name and content are set against each other: song.dat is WMA under another extension,
  // notes.wma is text under the WMA one.
  std::string wma = dir.File("song.wma"), wmaNamedDat = dir.File("song.dat"), text = dir.File("notes.wma");
  vlmtest::Bytes tagged = vlmtest::ReadFile(vlmtest::FixturePath("wmameta/tagged.wma"));
  vlmtest::WriteFile(wma, tagged);
  vlmtest::WriteFile(wmaNamedDat, tagged);
  vlmtest::WriteFile(text, std::string("just some text, not an ASF header at all"));
  std::string missing = dir.File("missing.wma");

  struct Case {
    std::string path;
    bool held;
    HRESULT isWmaStatus;
    VARIANT_BOOL isWma, isAudio;
  };
  // IsWMAFile goes by content, so song.dat passes and notes.wma does not. IsAudioFile says yes
  // only to song.wma. A missing file is an error only while the component is held; without it the
  // answer is a plain no with S_OK.
  const Case cases[] = {
      {wma, true, S_OK, VARIANT_TRUE, VARIANT_TRUE},
      {wma, false, S_OK, VARIANT_FALSE, VARIANT_FALSE},
      // The WMA probe is reached for TYPE_NONE only after the AVI probe says no.
      {wmaNamedDat, true, S_OK, VARIANT_TRUE, VARIANT_FALSE},
      {text, true, S_OK, VARIANT_FALSE, VARIANT_FALSE},
      {missing, true, (HRESULT)AUDIO_E_FILEACCESS, VARIANT_FALSE, VARIANT_FALSE},
      {missing, false, S_OK, VARIANT_FALSE, VARIANT_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.held ? " held" : " not held"));
    // A new object per case, so no component held in one case reaches the next.
    auto o = vlmtest::NewObject();
    o->put_WmaFormatEnabled(c.held ? VARIANT_TRUE : VARIANT_FALSE);
    ASSERT_EQ(Enabled(o.get()), c.held ? VARIANT_TRUE : VARIANT_FALSE);
    VARIANT_BOOL answer = 1;
    EXPECT_EQ(o->IsWMAFile(B(c.path).get(), &answer), c.isWmaStatus);
    EXPECT_EQ(answer, c.isWma);
    answer = 1;
    o->IsAudioFile(B(c.path).get(), &answer);
    EXPECT_EQ(answer, c.isAudio);
    answer = 1;
    EXPECT_EQ(o->IsInfoSupported(B(c.path).get(), &answer), S_OK);
    // No case supports info, not even the real WMA file with the component held.
    EXPECT_EQ(answer, VARIANT_FALSE);
  }
  ASSERT_EQ(vlmtest::WmaModule().unregisterServer(), S_OK);
}

TEST(WmaRegisteredComponent, IsCreatedOnlyWhenACallNeedsIt) {
  // Creating an object loads no WMA module: a host reading other files never pays for it.
  vlmtest::PrivateRegistry registry;
  ASSERT_EQ(vlmtest::WmaModule().registerServer(), S_OK);
  auto o = vlmtest::NewObject();
  // S_OK here means that the module has no live component, although it is registered and an object
  // exists.
  EXPECT_EQ(vlmtest::WmaModule().canUnloadNow(), S_OK);
  ASSERT_EQ(o->GetAudioInformation(B(vlmtest::FixturePath("wave/pcm16_stereo_sox.wav")).get()), S_OK);
  EXPECT_EQ(vlmtest::WmaModule().canUnloadNow(), S_OK);
  EXPECT_EQ(TitleOf(o.get(), vlmtest::FixturePath("wmameta/tagged.wma")), "Sine Song");
  // The first WMA read created the component, and the object keeps it after the call. Only the
  // release of the object below lets the module unload.
  EXPECT_EQ(vlmtest::WmaModule().canUnloadNow(), S_FALSE);
  o.reset();
  EXPECT_EQ(vlmtest::WmaModule().canUnloadNow(), S_OK);
  ASSERT_EQ(vlmtest::WmaModule().unregisterServer(), S_OK);
}

}  // namespace
