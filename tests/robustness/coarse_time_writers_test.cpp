// Eight processes that each read a file and change a different field, at
// once, on a file system whose clock counts whole seconds (ext2 with small
// inodes, loop-mounted): a change the clock cannot show is still seen, so
// every writer that reports success has its field in the file at the end,
// and one that fails says the file changed since it was read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "robustness/loop_mounted_image.h"
#include "robustness/written_fixtures.h"
#include "support/command_run.h"
#include "support/test_support.h"

namespace {

struct TextField {
  const char* option;
  HRESULT (ISonometa2::*get)(BSTR*);
};

const TextField kFields[] = {
    {"title", &ISonometa2::get_infoTitle},         {"artist", &ISonometa2::get_infoArtist},
    {"album", &ISonometa2::get_infoAlbum},         {"comments", &ISonometa2::get_infoComments},
    {"copyright", &ISonometa2::get_infoCopyright}, {"composer", &ISonometa2::get_infoComposer},
    {"url", &ISonometa2::get_infoURL},             {"encoded-by", &ISonometa2::get_infoEncodedBy},
};

// Every value of a round as long as every other: the file's size never tells.
std::string ValueOf(int field, int round) {
  char v[32];
  std::snprintf(v, sizeof v, "f%d r%03d", field, round);
  return v;
}

class CoarseTimeWriters : public ::testing::TestWithParam<vlmtest::WrittenFixture> {
 protected:
  std::vector<std::string> Read(const std::string& path) {
    std::vector<std::string> values;
    auto o = vlmtest::NewObject();
    o->put_mp3TagInfoVersion(GetParam().tagVersion);
    const bool read = o->GetAudioInformation(vlmtest::B(path).get()) == S_OK;
    for (const TextField& f : kFields) {
      BSTR v = nullptr;
      if (read) (o.get()->*f.get)(&v);
      values.push_back(read ? vlmtest::Take(v) : "<unreadable>");
    }
    return values;
  }
  vlmtest::CommandRun Set(const std::string& path, const std::vector<std::string>& options) {
    std::vector<std::string> args = {VLM_COMMAND, "set", "--tag-version", std::to_string(GetParam().tagVersion), path};
    args.insert(args.end(), options.begin(), options.end());
    return vlmtest::StartCommand(args, errors_.path());
  }
  vlmtest::TempDir errors_;
};

TEST_P(CoarseTimeWriters, NoUpdateReportedAsWrittenIsLost) {
  vlmtest::LoopMountedImage disk = vlmtest::LoopMountedImage::Made("ext2", 16, "-I 128", "rw");
  ASSERT_TRUE(disk.ok()) << disk.message();
  const std::string path = disk.File("song" + GetParam().extension);
  const vlmtest::Bytes original = vlmtest::ReadFile(GetParam().path);

  // The fields this format keeps: all of them written once, in one write.
  vlmtest::WriteFile(path, original);
  std::vector<std::string> all;
  for (size_t f = 0; f < std::size(kFields); ++f) {
    all.push_back(std::string("--") + kFields[f].option);
    all.push_back(ValueOf((int)f, 0));
  }
  ASSERT_EQ(vlmtest::FinishCommand(Set(path, all)), 0);
  const std::vector<std::string> kept = Read(path);
  std::vector<size_t> fields;
  for (size_t f = 0; f < std::size(kFields); ++f)
    if (kept[f] == ValueOf((int)f, 0)) fields.push_back(f);
  ASSERT_FALSE(fields.empty());
  const vlmtest::Bytes start = vlmtest::ReadFile(path);

  int written = 0, refused = 0;
  for (int round = 1; round <= 30; ++round) {
    vlmtest::WriteFile(path, start);
    std::vector<vlmtest::CommandRun> runs;
    for (size_t w = 0; w < 8; ++w) {
      const size_t f = fields[w % fields.size()];
      runs.push_back(Set(path, {std::string("--") + kFields[f].option, ValueOf((int)f, round * 10 + (int)w)}));
    }
    std::vector<int> codes;
    for (size_t w = 0; w < runs.size(); ++w) {
      std::string said;
      codes.push_back(vlmtest::FinishCommand(runs[w], &said));
      EXPECT_TRUE(codes[w] == 0 || said.find("changed") != std::string::npos)
          << "round " << round << ", writer " << w << ": " << said;
    }
    // A field that two writers change ends with the value of one that
    // reported success (the later one wrote over the earlier one's update).
    const std::vector<std::string> now = Read(path);
    for (size_t f : fields) {
      std::vector<std::string> reported;
      for (size_t w = 0; w < runs.size(); ++w)
        if (fields[w % fields.size()] == f && codes[w] == 0) reported.push_back(ValueOf((int)f, round * 10 + (int)w));
      if (reported.empty()) continue;
      EXPECT_NE(std::find(reported.begin(), reported.end(), now[f]), reported.end())
          << "round " << round << ": the " << kFields[f].option << " reported written is lost (" << now[f] << ")";
    }
    for (int code : codes) (code == 0 ? written : refused)++;
  }
  EXPECT_GT(written, 0);
  RecordProperty("written", written);
  RecordProperty("refused", refused);
}

INSTANTIATE_TEST_SUITE_P(Formats, CoarseTimeWriters, ::testing::ValuesIn(vlmtest::OneFixturePerFormat()),
                         vlmtest::WrittenFixtureName);

}  // namespace
