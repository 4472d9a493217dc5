// A read of a file opens it once, whatever the format: the probe, the
// format's reader, its tag readers and the WMA module all read through the
// descriptor the read examined, and none of them opens the name again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "support/object_with_wma.h"
#include "support/opens_of_file.h"
#include "support/test_support.h"

namespace {

struct ReadCase {
  const char* fixture;
  SHORT type;
};

class OneOpenPerRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(OneOpenPerRead, TheExaminedFileServesTheWholeRead) {
  vlmtest::TempDir dir;
  const std::string source = std::string(VLM_FIXTURES) + "/" + GetParam().fixture;
  const std::string path = dir.File("song" + std::filesystem::path(source).extension().string());
  vlmtest::WriteFile(path, vlmtest::ReadFile(source));
  auto o = vlmtest::ObjectWithWma();
  {
    vlmtest::OpensOfFile opens(path);
    ASSERT_EQ(o->GetAudioInformation(vlmtest::B(path).get()), S_OK);
    EXPECT_EQ(opens.count(), 0) << "opens by name after the one that examined the file";
  }
  SHORT type = 0;
  o->get_Type(&type);
  EXPECT_EQ(type, GetParam().type);
  // A write opens its directory and its file once, relative to the
  // directory, and no part of the writer opens the name again.
  ASSERT_EQ(o->GetAudioInformation(vlmtest::B(path).get()), S_OK);
  if (type != TYPE_AVI) {
    vlmtest::OpensOfFile opens(path);
    EXPECT_EQ(o->SetAudioInformation(vlmtest::B(path).get()), S_OK);
    EXPECT_EQ(opens.count(), 0);
  }
}

// A query opens the file once however many probes look into it, the WMA
// module's included.
TEST_P(OneOpenPerRead, EachQueryOpensTheFileOnce) {
  vlmtest::TempDir dir;
  const std::string source = std::string(VLM_FIXTURES) + "/" + GetParam().fixture;
  const std::string path = dir.File("song" + std::filesystem::path(source).extension().string());
  vlmtest::WriteFile(path, vlmtest::ReadFile(source));
  auto o = vlmtest::ObjectWithWma();
  using Query = HRESULT (ISonometa2::*)(BSTR, VARIANT_BOOL*);
  const struct {
    const char* name;
    Query query;
  } queries[] = {{"IsAudioFile", &ISonometa2::IsAudioFile}, {"IsWAVFile", &ISonometa2::IsWAVFile},
                 {"IsMP3File", &ISonometa2::IsMP3File},     {"IsWMAFile", &ISonometa2::IsWMAFile}};
  for (const auto& q : queries) {
    SCOPED_TRACE(q.name);
    VARIANT_BOOL answer = VARIANT_FALSE;
    vlmtest::OpensOfFile opens(path);
    ASSERT_EQ((o.get()->*q.query)(vlmtest::B(path).get(), &answer), S_OK);
    EXPECT_EQ(opens.count(), 1);
  }
  VARIANT_BOOL answer = VARIANT_FALSE;
  vlmtest::OpensOfFile opens(path);
  ASSERT_EQ(o->IsInfoSupported(vlmtest::B(path).get(), &answer), S_OK);
  EXPECT_LE(opens.count(), 1);
}

const ReadCase kCases[] = {
    {"wave/alaw_sox.wav", TYPE_WAV},       {"mpeg/ffmpeg_tagged.mp3", TYPE_MPEG},
    {"ogg/oggenc_tagged.ogg", TYPE_OGG},   {"musepack/sv7_tagged.mpc", TYPE_MPC},
    {"avi/pcm_stereo.avi", TYPE_AVI},      {"wmameta/tagged.wma", TYPE_WMA},
    {"flac/tagged.flac", TYPE_FLAC},       {"opus/tagged.opus", TYPE_OPUS},
    {"mp4/tagged.m4a", TYPE_MP4},
    {"aiff/ffmpeg_id3.aiff", TYPE_AIFF},
};

INSTANTIATE_TEST_SUITE_P(Formats, OneOpenPerRead, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                           std::string n = std::filesystem::path(info.param.fixture).replace_extension().string();
                           for (char& c : n)
                             if (!std::isalnum((unsigned char)c)) c = '_';
                           return n;
                         });

// A name through a symbolic link is followed once, at the first open, and
// the file reached serves the whole read.
TEST(OneOpenPerReadThroughALink, TheLinkIsFollowedOnce) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("song.ogg"), link = dir.File("link.ogg");
  vlmtest::WriteFile(path, vlmtest::ReadFile(std::string(VLM_FIXTURES) + "/ogg/oggenc_tagged.ogg"));
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  auto o = vlmtest::NewObject();
  vlmtest::OpensOfFile opens(link);
  ASSERT_EQ(o->GetAudioInformation(vlmtest::B(link).get()), S_OK);
  EXPECT_EQ(opens.count(), 0);
  SHORT type = 0;
  o->get_Type(&type);
  EXPECT_EQ(type, TYPE_OGG);
}

}  // namespace
