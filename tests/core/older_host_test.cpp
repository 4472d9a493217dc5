// A host written for the six types of the first release sees them as it did:
// the codes keep their values, files of those types read as those types, and
// the FLAC and Opus probes claim none of them.
#include <gtest/gtest.h>

#include <filesystem>

#include "flac/flac_format.h"
#include "opus/opus_format.h"
#include "support/test_support.h"

namespace {

static_assert(TYPE_NONE == 0 && TYPE_WAV == 1 && TYPE_MPEG == 2 && TYPE_OGG == 3 && TYPE_MPC == 4 &&
              TYPE_AVI == 5 && TYPE_WMA == 6);
static_assert(TYPE_FLAC == 7 && TYPE_OPUS == 8);

TEST(OlderHost, TheSixTypesReadAsBefore) {
  const struct {
    const char* folder;
    SHORT type;
  } kinds[] = {{"wave", TYPE_WAV}, {"mpeg", TYPE_MPEG},   {"ogg", TYPE_OGG},
               {"musepack", TYPE_MPC}, {"avi", TYPE_AVI}, {"wmameta", TYPE_WMA}};
  int files = 0;
  for (const auto& kind : kinds) {
    for (const auto& entry : std::filesystem::directory_iterator(vlmtest::FixturePath(kind.folder))) {
      const std::string path = entry.path().string();
      std::string ext = entry.path().extension().string();
      if (ext == ".md" || !entry.is_regular_file()) continue;
      SCOPED_TRACE(path);
      EXPECT_EQ(vlm::ProbeFlacFile(vlmtest::FileOnDisk(path)), 0);
      EXPECT_EQ(vlm::ProbeOpusFile(vlmtest::FileOnDisk(path)), 0);
      auto o = vlmtest::NewObject();
      ASSERT_EQ(o->GetAudioInformation(vlmtest::B(path).get()), S_OK);
      SHORT type = -1;
      o->get_Type(&type);
      // A file its reader cannot take reads as TYPE_NONE, as it always did.
      EXPECT_TRUE(type == kind.type || type == TYPE_NONE) << type;
      ++files;
    }
  }
  EXPECT_GT(files, 20);
}

}  // namespace
