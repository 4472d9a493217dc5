// The property map through the command, with mutagen as the peer that sees
// the result: `set --tag` and `--remove-tag` change exactly the keys named,
// in every format that has the fields, and `info --json` lists every key
// with its values after the keys it always had.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/peer_tools.h"
#include "support/test_support.h"

namespace {

// mutagen's tags as "key=value" lines, keys in lower case and sorted, one
// line per value (easy names where mutagen has them).
std::string MutagenLines(const std::string& path) {
  const std::string program =
      "import mutagen, sys\n"
      "f = mutagen.File(sys.argv[1], easy=True)\n"
      "tags = f.tags or {}\n"
      "def values(v):\n"
      "    if isinstance(v, list): return [str(x) for x in v]\n"
      "    if isinstance(getattr(v, 'text', None), list): return [str(x) for x in v.text]\n"
      "    return [str(v)] if getattr(v, 'kind', None) == 0 else [repr(v)]\n"
      "for k in sorted(tags.keys(), key=str.lower):\n"
      "    for x in values(tags[k]): print(k.lower() + '=' + x)\n";
  return vlmtest::Output("/usr/bin/python3 -c " + vlmtest::Quote(program) + " " + vlmtest::Quote(path));
}

// The "tags" of info --json as "KEY=value" lines, and the keys before it.
std::string CommandTags(const std::string& path, std::string* keysBefore = nullptr) {
  const std::string program =
      "import json, sys\n"
      "o = json.loads(sys.stdin.read())\n"
      "print(','.join(list(o)[-2:]))\n"
      "for k, vs in o['tags'].items():\n"
      "    for v in vs: print(k + '=' + v)\n";
  std::string out = vlmtest::Output(vlmtest::Quote(VLM_COMMAND) + " info --json --tag-version 2 " +
                                    vlmtest::Quote(path) + " | /usr/bin/python3 -c " + vlmtest::Quote(program));
  const size_t eol = out.find('\n');
  if (keysBefore) *keysBefore = out.substr(0, eol);
  return eol == std::string::npos ? "" : out.substr(eol + 1);
}

// The lines without those of the keys named, then the lines given.
std::string Replaced(const std::string& lines, const std::vector<std::string>& keys, const std::string& added) {
  std::string kept;
  size_t at = 0;
  while (at < lines.size()) {
    size_t end = lines.find('\n', at);
    std::string line = lines.substr(at, end - at + 1);
    bool named = false;
    for (const std::string& k : keys) named |= line.rfind(k + "=", 0) == 0;
    if (!named) kept += line;
    at = end == std::string::npos ? lines.size() : end + 1;
  }
  return kept + added;
}

std::string Sorted(const std::string& lines) {
  std::vector<std::string> all;
  size_t at = 0;
  while (at < lines.size()) {
    size_t end = lines.find('\n', at);
    all.push_back(lines.substr(at, end - at));
    at = end == std::string::npos ? lines.size() : end + 1;
  }
  std::sort(all.begin(), all.end());
  std::string out;
  for (const std::string& l : all) out += l + "\n";
  return out;
}

TEST(TagKeysCommand, SetChangesExactlyTheNamedKeysAsMutagenSeesThem) {
  const struct {
    const char* fixture;
    const char* title;  // mutagen's names of the three keys changed
    const char* album;
    const char* artist;
  } cases[] = {
      {"ogg/oggenc_tagged.ogg", "title", "album", "artist"},
      {"flac/tagged.flac", "title", "album", "artist"},
      {"opus/tagged.opus", "title", "album", "artist"},
      {"mpeg/mid3v2_v24.mp3", "title", "album", "artist"},
      {"musepack/sv8_ape_mutagen.mpc", "title", "album", "artist"},
      {"wave/id3_behind_data_mutagen.wav", "tit2", "talb", "tpe1"},
  };
  vlmtest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string path = dir.File(std::filesystem::path(c.fixture).filename().string());
    std::filesystem::copy_file(vlmtest::FixturePath(c.fixture), path);
    const std::string before = MutagenLines(path);
    ASSERT_FALSE(before.empty());
    int status = -1;
    const std::string errors = vlmtest::Output(vlmtest::Quote(VLM_COMMAND) + " set --tag-version 2 --tag title=Neu " +
                                                   "--tag ALBUM=Zweite --remove-tag Artist " + vlmtest::Quote(path) +
                                                   " 2>&1",
                                               &status);
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(errors, "") << "every change reads back as given";
    const std::string expected =
        Replaced(before, {c.title, c.album, c.artist}, std::string(c.album) + "=Zweite\n" + c.title + "=Neu\n");
    EXPECT_EQ(Sorted(MutagenLines(path)), Sorted(expected));

    std::string lastKeys;
    const std::string tags = CommandTags(path, &lastKeys);
    EXPECT_EQ(lastKeys, "tags,pictures");
    EXPECT_NE(tags.find("TITLE=Neu\n"), std::string::npos) << tags;
    EXPECT_NE(tags.find("ALBUM=Zweite\n"), std::string::npos) << tags;
    EXPECT_EQ(tags.find("ARTIST="), std::string::npos) << tags;
  }
}

// mutagen's comments as "KEY=value" lines, keys upper-cased, sorted;
// pictures left out (they are no text).
std::string MutagenComments(const std::string& path) {
  const std::string program =
      "import mutagen, sys\n"
      "f = mutagen.File(sys.argv[1])\n"
      "lines = [k.upper() + '=' + v for k, v in f.tags if k.upper() not in ('METADATA_BLOCK_PICTURE', 'COVERART')]\n"
      "print('\\n'.join(sorted(lines)))\n";
  return vlmtest::Output("/usr/bin/python3 -c " + vlmtest::Quote(program) + " " + vlmtest::Quote(path));
}

// Vorbis comments (Ogg Vorbis, FLAC, Ogg Opus) show every field by its
// name with every value, as mutagen reads them; set changes exactly the keys
// named, several values and keys outside the thirteen fields included.
TEST(TagKeysCommand, VorbisCommentsShowAndTakeEveryKey) {
  const char* fixtures[] = {"ogg/oggenc_tagged.ogg", "flac/tagged.flac", "opus/tagged.opus"};
  vlmtest::TempDir dir;
  for (const char* fixture : fixtures) {
    SCOPED_TRACE(fixture);
    const std::string path = dir.File(std::filesystem::path(fixture).filename().string());
    std::filesystem::copy_file(vlmtest::FixturePath(fixture), path);
    const std::string before = MutagenComments(path);
    EXPECT_EQ(Sorted(CommandTags(path)), before);
    int status = -1;
    const std::string errors = vlmtest::Output(vlmtest::Quote(VLM_COMMAND) +
                                                   " set --tag MOOD=calm --tag ARTIST=A --tag artist=B --tag " +
                                                   vlmtest::Quote("REPLAYGAIN_TRACK_GAIN=-2.00 dB") +
                                                   " --remove-tag DATE " + vlmtest::Quote(path) + " 2>&1",
                                               &status);
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(errors, "");
    const std::string expected = Sorted(Replaced(before, {"ARTIST", "DATE", "REPLAYGAIN_TRACK_GAIN"},
                                                 "ARTIST=A\nARTIST=B\nMOOD=calm\nREPLAYGAIN_TRACK_GAIN=-2.00 dB\n"));
    EXPECT_EQ(MutagenComments(path), expected);
    EXPECT_EQ(Sorted(CommandTags(path)), expected);
  }
}

// A key the format does not keep (RIFF INFO has no mood) is reported as not
// kept, and --strict then leaves the file as it was.
TEST(TagKeysCommand, AKeyTheFormatDoesNotKeepIsALossAndStrictRefusesIt) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("f.wav");
  std::filesystem::copy_file(vlmtest::FixturePath("wave/info_before_data_ffmpeg.wav"), path);
  const vlmtest::Bytes original = vlmtest::ReadFile(path);
  int status = -1;
  std::string errors = vlmtest::Output(vlmtest::Quote(VLM_COMMAND) + " set --strict --tag TITLE=T --tag MOOD=calm " +
                                           vlmtest::Quote(path) + " 2>&1",
                                       &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(errors.find("--tag MOOD"), std::string::npos) << errors;
  EXPECT_EQ(vlmtest::ReadFile(path), original);
  errors = vlmtest::Output(vlmtest::Quote(VLM_COMMAND) + " set --tag nothing " + vlmtest::Quote(path) + " 2>&1",
                           &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(errors.find("KEY=VALUE"), std::string::npos) << errors;
}

}  // namespace
