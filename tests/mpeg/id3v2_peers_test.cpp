// Files tagged by real taggers (tests/fixtures/mpeg/make_fixtures.sh) with
// mutagen and TagLib as the oracles: the component reads the fields mutagen
// reads, and after a title-only write both peers see the new title, every
// frame they saw before with the same value, one tag, and the same audio.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "id3/id3v2_fields.h"
#include "mpeg/object_fields.h"
#include "support/test_support.h"
#include "vlm/codepage.h"

using vlmtest::B;
using vlmtest::Bytes;

namespace {

// Names under the mpeg/ fixtures. Both tests run over all of them, each on its own copy.
const char* const kTagged[] = {"mid3v2_v24.mp3", "eyed3_v24.mp3", "id3lib_v23.mp3", "ffmpeg_v24.mp3",
                               "lame_cbr_utf16.mp3", "mutagen_vbr.mp3", "ffmpeg_tagged.mp3"};

// Gives what the command prints. A non-zero exit fails the test but still returns the output; if
// no process can be started the result is empty.
std::string Run(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  // Appends by count, so zero bytes in the output are kept, and stops at the first read that gives
  // nothing.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  EXPECT_EQ(::pclose(p), 0) << command;
  return out;
}

// The mode picks the dump: "fields" for tab-separated names and values, "frames" for one line per
// frame. The single quotes keep a path with spaces one shell argument.
std::string Mutagen(const char* mode, const std::string& path) {
  return Run(std::string("/usr/bin/python3 ") + VLM_MUTAGEN_ID3V2 + " " + mode + " '" + path + "'");
}
std::string TagLibFrames(const std::string& path) { return Run(std::string(VLM_TAGLIB_ID3V2) + " '" + path + "'"); }

// Lines of a dump; those starting with `skip` left out.
std::vector<std::string> Lines(const std::string& dump, const std::string& skip = "\x01") {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  // rfind from position 0 can match only at the start of the line, so skipping "TIT2" drops the
  // title's line but not one that merely mentions it.
  for (std::string line; std::getline(in, line);)
    if (line.rfind(skip, 0) != 0) lines.push_back(line);
  return lines;
}

// The tag version has to be set before the read it is meant for. The object comes back loaded,
// ready for a field to be changed and written.
vlm::ComPtr<ISonometa2> ReadV2(const std::string& path) {
  auto o = vlmtest::NewObject();
  o->put_mp3TagInfoVersion(2);
  EXPECT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  return o;
}

// The tests write to this copy, so the fixture itself stays as it is for the next run.
std::string Copy(const char* name, const vlmtest::TempDir& dir) {
  std::string path = dir.File(name);
  std::filesystem::copy_file(vlmtest::FixturePath(std::string("mpeg/") + name), path);
  return path;
}

TEST(Id3v2Peers, FieldsReadAsMutagenReadsThem) {
  using mpegtest::Text;
  for (const char* name : kTagged) {
    SCOPED_TRACE(name);
    vlmtest::TempDir dir;
    std::string path = Copy(name, dir);
    // A field the peer does not print reads as an empty string through operator[], so the
    // component must then give an empty text, or 0 for the numbers.
    std::map<std::string, std::string> peer;
    for (const std::string& line : Lines(Mutagen("fields", path))) {
      // Splits at the first tab only; further tabs belong to the value.
      size_t tab = line.find('\t');
      peer[line.substr(0, tab)] = line.substr(tab + 1);
    }
    auto o = ReadV2(path);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoTitle), peer["title"]);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoArtist), peer["artist"]);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoAlbum), peer["album"]);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoGenreS), peer["genre"]);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoComments), peer["comment"]);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoComposer), peer["composer"]);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoURL), peer["url"]);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoEncodedBy), peer["encodedby"]);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoCopyright), peer["copyright"]);
    EXPECT_EQ(Text(o.get(), &ISonometa2::get_infoOriginalArtist), peer["originalartist"]);
    SHORT track = 0;
    LONG year = 0;
    o->get_infoTrack(&track);
    o->get_infoYear(&year);
    // atoi stops at the first character that is no digit, so a peer value of "7/10" counts as
    // track 7 and "1999-05-03" as year 1999.
    EXPECT_EQ(track, atoi(peer["track"].c_str()));
    EXPECT_EQ(year, atoi(peer["year"].c_str()));
  }
}

TEST(Id3v2Peers, ATitleWriteKeepsEverythingTheySaw) {
  // U+2603 is in neither Latin-1 nor code page 1252, so the writer has to choose a Unicode
  // encoding for the title.
  const std::string title = "Nouveau titre \xE2\x98\x83";
  for (const char* name : kTagged) {
    SCOPED_TRACE(name);
    vlmtest::TempDir dir;
    std::string path = Copy(name, dir);
    Bytes before = vlmtest::ReadFile(path);
    // Both dumps have to be taken before the write, which changes this same file.
    std::string mutagenBefore = Mutagen("frames", path), taglibBefore = TagLibFrames(path);

    auto o = ReadV2(path);
    // Only the title is set after the read; all other fields go back as they were loaded.
    o->put_infoTitle(B(title).get());
    ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
    Bytes after = vlmtest::ReadFile(path);

    // Every frame but the title as it was, for both peers, in the same version.
    std::string mutagenAfter = Mutagen("frames", path), taglibAfter = TagLibFrames(path);
    // The title's line is left out on both sides. What remains is compared in order, so a lost,
    // added, altered or moved frame shows.
    EXPECT_EQ(Lines(mutagenAfter, "TIT2"), Lines(mutagenBefore, "TIT2"));
    EXPECT_EQ(Lines(taglibAfter, "TIT2"), Lines(taglibBefore, "TIT2"));
    // The newline at the end pins the whole value: a title with something left over behind it
    // would not match.
    EXPECT_NE(mutagenAfter.find("TIT2\tTIT2=" + title + "\n"), std::string::npos) << mutagenAfter;
    EXPECT_NE(taglibAfter.find("TIT2\t" + title + "\n"), std::string::npos) << taglibAfter;

    // One tag, and behind it the old audio (and ID3v1 tag) byte for byte.
    vlm::Id3v2Stack old = vlm::ParseId3v2Stack(before), now = vlm::ParseId3v2Stack(after);
    // A new tag put in front of the old one, instead of replacing it, would be counted as 2 here.
    ASSERT_EQ(old.tags.size(), 1u);
    ASSERT_EQ(now.tags.size(), 1u);
    // The tags may differ in length, so each file is compared from its own tag end onward.
    EXPECT_EQ(Bytes(after.begin() + now.end, after.end()), Bytes(before.begin() + old.end, before.end()));
  }
}

}  // namespace
