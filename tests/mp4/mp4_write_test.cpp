// Tag writes into MP4 files made by ffmpeg: the first write rewrites the file
// with a new movie box and padding, every chunk offset moved; the next one
// that fits the padding is written in place. After each, mutagen and ffprobe
// read exactly the change, the decoded audio is the same, the chapters are
// still where they were, and every box but the tags, their padding and the
// offsets that had to move is byte for byte as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/peer_tools.h"
#include "support/reported_fields.h"
#include "support/test_support.h"

namespace {

using vlmtest::Make;
using vlmtest::Output;
using vlmtest::Quote;

struct Case {
  const char* name;
  const char* options;
  bool chapters;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"aac", "-c:a aac", true},
    {"aac_faststart", "-c:a aac -movflags faststart", true},
    {"alac", "-c:a alac", false},
    {"aac_fragmented", "-c:a aac -movflags frag_keyframe+empty_moov", false},
};

std::vector<std::string> BoxTree(const std::string& path) {
  std::istringstream lines(Output("/usr/bin/python3 " + Quote(std::string(VLM_SOURCE_DIR) +
                                                              "/tests/mp4/peers/box_tree.py") + " " + Quote(path)));
  std::vector<std::string> tree;
  for (std::string line; std::getline(lines, line);) tree.push_back(line);
  return tree;
}

// The tree without the boxes a tag write may change: the tags and their
// padding, and the tables of offsets into the file.
std::vector<std::string> Untouched(const std::vector<std::string>& tree) {
  std::vector<std::string> kept;
  for (const std::string& line : tree) {
    std::string path = line.substr(0, line.find(' '));
    bool tags = path.rfind("/moov/udta/meta/ilst", 0) == 0 || path.rfind("/moov/udta/meta/free", 0) == 0;
    bool offsets = path.ends_with("/stco") || path.ends_with("/co64") || path.ends_with("/tfhd") ||
                   path.ends_with("/tfra");
    if (!tags && !offsets) kept.push_back(line);
  }
  return kept;
}

std::string AudioDigest(const std::string& path) { return Output("ffmpeg -v error -i " + Quote(path) + " -map 0:a -f md5 -"); }

std::string MutagenTags(const std::string& path) {
  return vlmtest::Mutagen(path, "for k in sorted(f.tags.keys()):\n    print(k + '=' + str(f.tags[k]))\n");
}

std::string Chapters(const std::string& path) {
  return Output("ffprobe -v error -show_chapters -of csv=p=0 -show_entries chapter=start_time:chapter_tags=title " +
                Quote(path));
}

class Mp4Writes : public ::testing::TestWithParam<Case> {};

TEST_P(Mp4Writes, ChangeOnlyTheTags) {
  const Case& c = GetParam();
  vlmtest::TempDir dir;
  std::ofstream(dir.File("meta.txt")) << ";FFMETADATA1\ntitle=Old\nartist=Band\ncomment=Keep\n"
                                         "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=500\ntitle=One\n"
                                         "[CHAPTER]\nTIMEBASE=1/1000\nSTART=500\nEND=1000\ntitle=Two\n";
  const std::string path = dir.File("a.m4a");
  Make("ffmpeg -v error -f lavfi -i sine=duration=1:sample_rate=44100 -i " + Quote(dir.File("meta.txt")) +
       " -map 0:a -map_metadata 1 " + (c.chapters ? "-map_chapters 1 " : "-map_chapters -1 ") + c.options + " " +
       Quote(path));
  const std::string audio = AudioDigest(path);
  const std::string chapters = Chapters(path);
  std::vector<std::string> tree = BoxTree(path);
  std::string tags = MutagenTags(path);

  struct Step {
    const char* title;
    const char* album;  // null: left as it is
    bool inPlace;       // the file keeps its size
  } steps[] = {
      {"Newer", nullptr, false},  // no padding yet: the file is rewritten
      {"Old", nullptr, true},     // the very size the file had: in place without padding
      {"Newer and a little longer", "Album", true},
      {"Much longer " "0123456789012345678901234567890123456789012345678901234567890123456789", nullptr, true},
  };
  std::string album;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.title);
    const long before = (long)vlmtest::ReadFile(path).size();
    auto o = vlmtest::NewObject();
    ASSERT_EQ(o->GetAudioInformation(vlmtest::B(path).get()), S_OK);
    ASSERT_EQ(o->put_infoTitle(vlmtest::B(s.title).get()), S_OK);
    if (s.album) {
      ASSERT_EQ(o->put_infoAlbum(vlmtest::B(s.album).get()), S_OK);
      album = s.album;
    }
    ASSERT_EQ(o->SetAudioInformation(vlmtest::B(path).get()), S_OK);
    EXPECT_EQ((long)vlmtest::ReadFile(path).size() == before, s.inPlace);

    vlmtest::Reported r = vlmtest::ReadThroughObject(path);
    EXPECT_EQ(r.title, s.title);
    EXPECT_EQ(r.artist, "Band");
    EXPECT_EQ(r.comments, "Keep");
    EXPECT_EQ(r.album, album);
    auto probe = vlmtest::Ffprobe(path);
    EXPECT_EQ(probe["format.tag:title"], s.title);
    EXPECT_EQ(probe["format.tag:artist"], "Band");
    // mutagen's view: the old tags with the title (and album) changed.
    std::vector<std::string> expected;
    std::istringstream lines(tags);
    for (std::string line; std::getline(lines, line);)
      expected.push_back(line == "\xC2\xA9nam=['Old']" ? "\xC2\xA9nam=['" + std::string(s.title) + "']" : line);
    if (!album.empty()) expected.push_back("\xC2\xA9" "alb=['" + album + "']");
    std::sort(expected.begin(), expected.end());
    std::string joined;
    for (const std::string& line : expected) joined += line + "\n";
    EXPECT_EQ(MutagenTags(path), joined);
    EXPECT_EQ(AudioDigest(path), audio);
    EXPECT_EQ(Chapters(path), chapters);
    EXPECT_EQ(Untouched(BoxTree(path)), Untouched(tree));
  }
}

INSTANTIATE_TEST_SUITE_P(Makers, Mp4Writes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
