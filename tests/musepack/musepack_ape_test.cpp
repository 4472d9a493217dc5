// Musepack files as today's encoders and taggers leave them: SV8 from mpcenc,
// APEv2 tags from mutagen, with mutagen and ffmpeg as the judges of what
// other programs see after a write.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "musepack/mpc_builders.h"
#include "musepack/mutagen_oracle.h"
#include "vlm/endian.h"

using namespace mpctest;
using vlmtest::B;
using vlmtest::TempDir;

namespace {

// Writes two lowercase digits for a byte, the high half first, so 0xC3 gives "c3". The loop
// variable is unsigned because a negative char would index before the start of the digits.
std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string h;
  for (unsigned char c : s) {
    h += digits[c >> 4];
    h += digits[c & 15];
  }
  return h;
}

// Builds the form in which MutagenView holds a text item, so "4" becomes "text:34". Comparing hex
// keeps zero bytes and non-ASCII characters intact and readable in a failure message.
std::string Text(const std::string& utf8) { return "text:" + Hex(utf8); }

// The fixture's folder is dropped from the name, so the copy lies directly in the test's
// directory. copy_file without options fails when the target exists, so a fixture can be copied
// once per directory.
std::string Copy(const TempDir& dir, const std::string& fixture) {
  std::string path = dir.File(std::filesystem::path(fixture).filename().string());
  std::filesystem::copy_file(vlmtest::FixturePath(fixture), path);
  return path;
}

// Hashes the decoded 16-bit samples rather than the file, so two files with different tags but the
// same audio give the same result. md5sum reads from the pipe, so its output does not depend on
// the path.
std::string DecodedAudio(const std::string& path) {
  int status = 0;
  std::string md5 = RunCommand("ffmpeg -nostdin -loglevel error -i '" + path + "' -f s16le - | md5sum", &status);
  EXPECT_EQ(status, 0);
  return md5;
}

// Sets fields through the object as a host does: read, change, write.
HRESULT Change(const std::string& path, void (*edit)(ISonometa2*)) {
  // The read comes first so that the object holds the file's present fields and the edit changes
  // just some of them. The edit is a plain function pointer, so the lambdas passed in cannot
  // capture. The result of the write is returned because one test expects it to fail.
  auto o = vlmtest::NewObject();
  EXPECT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  edit(o.get());
  return o->SetAudioInformation(B(path).get());
}

// An SV7 stream with an APEv2 tag by mutagen holding the items (Python
// statements on `t`).
std::string Sv7WithApe(const TempDir& dir, const std::string& name, const std::string& items) {
  std::string path = dir.File(name);
  WriteStream(path, Header(Sv7()), 4000);
  int status = 0;
  RunCommand("/usr/bin/python3 -c \"from mutagen.apev2 import APEv2; t = APEv2(); " + items + " t.save('" + path +
                 "')\"",
             &status);
  EXPECT_EQ(status, 0);
  return path;
}

// An SV7 stream with an APEv2 tag by mutagen and an ID3v1 tag behind it.
std::string Sv7WithApeAndId3v1(const TempDir& dir) {
  std::string path = Sv7WithApe(dir, "sv7.mpc",
                                "t['Title'] = 'Ape title'; t['Artist'] = 'Ape artist'; t['Year'] = '1999'; "
                                "t['Custom'] = 'kept';");
  Append(path, TagBytes({"V1 title", "V1 artist", "V1 album", "1999", "V1 comment", 17, ' '}));
  return path;
}

TEST(MusepackFixtures, StreamFiguresAgreeWithMutagen) {
  for (const char* name : {"musepack/sv8_ape_mutagen.mpc", "musepack/sv8_mono48k.mpc"}) {
    SCOPED_TRACE(name);
    const std::string path = vlmtest::FixturePath(name);
    const MutagenView m = ReadWithMutagen(path);
    Reported r = ReadThroughObject(path);
    EXPECT_EQ(r.type, TYPE_MPC);
    EXPECT_EQ(r.samples, m.samples);
    EXPECT_EQ(r.frequency, m.sampleRate);
    EXPECT_EQ(r.channels, m.channels);
    // Mutagen gives the length in seconds, the object in milliseconds.
    EXPECT_EQ(r.duration, std::lround(m.length * 1000));
    EXPECT_GT(r.bitrate, 0);
  }
}

TEST(MusepackFixtures, ApeTagAgreesWithMutagen) {
  const std::string path = vlmtest::FixturePath("musepack/sv8_ape_mutagen.mpc");
  const MutagenView m = ReadWithMutagen(path);
  Reported r = ReadThroughObject(path);
  EXPECT_EQ(Text(r.title), m.items.at("Title"));
  EXPECT_EQ(Text(r.artist), m.items.at("Artist"));
  EXPECT_EQ(Text(r.album), m.items.at("Album"));
  EXPECT_EQ(Text(r.comments), m.items.at("Comment"));
  EXPECT_EQ(Text(r.copyright), m.items.at("Copyright"));
  EXPECT_EQ(Text(r.genreS), m.items.at("Genre"));
  // The literal is checked as well as mutagen's view. It holds a character of two UTF-8 bytes and
  // one of three, and the second is outside Latin-1, so a detour through a single-byte code page
  // would lose it.
  EXPECT_EQ(r.title, "T\xC3\xAFtle \xE2\x98\x83");
  EXPECT_EQ(r.year, 2009);
  EXPECT_EQ(r.track, 3);   // of "3/12"
  EXPECT_EQ(r.genre, 8);   // Jazz in the genre list
  EXPECT_EQ(r.formatString, "MPEG Plus SV-8 thumb 44,100 kHz; 44100; 46 Kbps; VBR");
}

TEST(MusepackApeTag, IsReadBeforeTheId3v1Tag) {
  TempDir dir;
  Reported r = ReadThroughObject(Sv7WithApeAndId3v1(dir));
  EXPECT_EQ(r.type, TYPE_MPC);
  EXPECT_EQ(r.title, "Ape title");
  EXPECT_EQ(r.artist, "Ape artist");
  EXPECT_EQ(r.album, "");  // the APE tag has none; the ID3v1 tag is not read
  EXPECT_EQ(r.year, 1999);
  // The genre stays at its reset value 12 although the ID3v1 tag holds 17, which shows that no
  // field is filled in from the second tag.
  EXPECT_EQ(r.genre, 12);
}

TEST(MusepackApeTag, TitleWriteKeepsEveryOtherItemAndTheAudio) {
  TempDir dir;
  const std::string path = Copy(dir, "musepack/sv8_ape_mutagen.mpc");
  const vlmtest::Bytes before = vlmtest::ReadFile(path);
  const MutagenView old = ReadWithMutagen(path);
  const std::string audio = DecodedAudio(path);

  // The new title takes 15 bytes of UTF-8 where the old one took 10, so the item changes its
  // length and whatever lies behind it in the tag has to move.
  ASSERT_EQ(Change(path, [](ISonometa2* o) { o->put_infoTitle(B("Neuer Titel \xE2\x99\xAB").get()); }), S_OK);

  const MutagenView now = ReadWithMutagen(path);
  EXPECT_EQ(now.items.at("Title"), Text("Neuer Titel \xE2\x99\xAB"));
  EXPECT_EQ(now.keyOrder, old.keyOrder);
  // The loop runs over the old items, so an item lost in the write makes at() throw and fails the
  // test. The comparison of the key order above catches added and reordered items.
  for (const auto& [key, value] : old.items) {
    if (key != "Title") {
      EXPECT_EQ(now.items.at(key), value) << key;
    }
  }
  EXPECT_EQ(DecodedAudio(path), audio);
  // The stream up to the tag is untouched.
  const vlmtest::Bytes after = vlmtest::ReadFile(path);
  // The reported size leaves out the tags, so it is also the offset at which they begin. The
  // assertion below keeps the comparison inside the file.
  const size_t stream = (size_t)ReadThroughObject(path).size;
  ASSERT_LE(stream, after.size());
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + (std::ptrdiff_t)stream, after.begin()));
}

TEST(MusepackApeTag, UnchangedFieldsWriteNothing) {
  TempDir dir;
  // The two files have different names and can share one directory. One ends in an APE tag, the
  // other has an ID3v1 tag behind it, and both must come through an empty edit byte for byte.
  for (const std::string& path : {Copy(dir, "musepack/sv8_ape_mutagen.mpc"), Sv7WithApeAndId3v1(dir)}) {
    SCOPED_TRACE(path);
    const vlmtest::Bytes before = vlmtest::ReadFile(path);
    EXPECT_EQ(Change(path, [](ISonometa2*) {}), S_OK);
    EXPECT_EQ(vlmtest::ReadFile(path), before);
  }
}

// The Composer item is a field: read as mutagen reads it, and written.
TEST(MusepackApeTag, ComposerIsReadAndWritten) {
  TempDir dir;
  const std::string path =
      Sv7WithApe(dir, "composer.mpc", "t['Title'] = 'T'; t['Composer'] = 'Comp\xc3\xb6ser'; t['Year'] = 'Oct 3, 1995';");
  Reported r = ReadThroughObject(path);
  EXPECT_EQ(Text(r.composer), ReadWithMutagen(path).items.at("Composer"));
  EXPECT_EQ(r.year, 1995);
  ASSERT_EQ(Change(path, [](ISonometa2* o) { o->put_infoComposer(B("Other").get()); }), S_OK);
  const MutagenView m = ReadWithMutagen(path);
  EXPECT_EQ(m.items.at("Composer"), Text("Other"));
  EXPECT_EQ(m.items.at("Year"), Text("Oct 3, 1995"));  // unchanged, it keeps its text
}

TEST(MusepackApeTag, FieldsAddRemoveAndRenameItems) {
  TempDir dir;
  const std::string path = Copy(dir, "musepack/sv8_ape_mutagen.mpc");
  ASSERT_EQ(Change(path,
                   [](ISonometa2* o) {
                     o->put_infoAlbum(B("").get());  // emptied: the item goes
                     o->put_infoYear(0);
                     o->put_infoGenre(17);           // only the number: the genre's name
                     o->put_infoTrack(4);
                   }),
            S_OK);
  const MutagenView m = ReadWithMutagen(path);
  EXPECT_EQ(m.items.count("Album"), 0u);
  EXPECT_EQ(m.items.count("Year"), 0u);
  EXPECT_EQ(m.items.at("Genre"), Text("Rock"));
  // The fixture's track was "3/12". Setting the number replaces the whole text, so the total goes
  // too.
  EXPECT_EQ(m.items.at("Track"), Text("4"));
  // An item with two values separates them by a zero byte. The length 12 is 5 + 1 + 6 and has to
  // be given, because a string made from the bare literal would end at the zero.
  EXPECT_EQ(m.items.at("Performer"), Text(std::string("First\0Second", 12)));

  ASSERT_EQ(Change(path, [](ISonometa2* o) { o->put_infoAlbum(B("Back").get()); }), S_OK);
  const MutagenView again = ReadWithMutagen(path);
  EXPECT_EQ(again.items.at("Album"), Text("Back"));
  // The keys are joined by '|', so the last six characters name the last item. Album was removed
  // by the first write and therefore comes back at the end, not at its old place.
  EXPECT_EQ(again.keyOrder.substr(again.keyOrder.size() - 6), "|Album");  // a new item comes last
}

TEST(MusepackApeTag, TrailingId3v1TagIsKeptInStep) {
  TempDir dir;
  const std::string path = Sv7WithApeAndId3v1(dir);
  const vlmtest::Bytes before = vlmtest::ReadFile(path);
  ASSERT_EQ(Change(path, [](ISonometa2* o) { o->put_infoTitle(B("Both").get()); }), S_OK);
  const vlmtest::Bytes after = vlmtest::ReadFile(path);
  const MutagenView m = ReadWithMutagen(path);
  EXPECT_EQ(m.items.at("Title"), Text("Both"));
  EXPECT_EQ(m.items.at("Custom"), Text("kept"));
  // The ID3v1 tag has the new title; its other bytes are as they were.
  vlmtest::Bytes oldTag(before.end() - 128, before.end()), newTag(after.end() - 128, after.end());
  // The title lies behind the three bytes "TAG", at offsets 3 to 32. The rewritten field is filled
  // up with zeros, 4 + 26 = 30 bytes, though the old tag was padded with blanks.
  EXPECT_EQ(std::string(newTag.begin() + 3, newTag.begin() + 33), "Both" + std::string(26, '\0'));
  EXPECT_TRUE(std::equal(oldTag.begin() + 33, oldTag.end(), newTag.begin() + 33));
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 4000, after.begin()));

  // A genre given as text reaches the ID3v1 tag as its number.
  ASSERT_EQ(Change(path, [](ISonometa2* o) { o->put_infoGenreS(B("Rock").get()); }), S_OK);
  const vlmtest::Bytes third = vlmtest::ReadFile(path);
  EXPECT_EQ(ReadWithMutagen(path).items.at("Genre"), Text("Rock"));
  // The genre is the last byte of an ID3v1 tag and so of the whole file; 17 is Rock.
  EXPECT_EQ(third.back(), 17);
}

TEST(MusepackApeTag, DamagedTagIsReadAsFarAsItGoesAndNeverWritten) {
  TempDir dir;
  const std::string path = Copy(dir, "musepack/sv8_ape_mutagen.mpc");
  vlmtest::Bytes file = vlmtest::ReadFile(path);
  // The footer counts more items than the tag holds.
  uint8_t* footer = file.data() + file.size() - 32;
  // Makes sure that the file ends in an APE footer before a byte is changed. The footer is 32
  // bytes long and keeps its item count at offset 16, little-endian.
  ASSERT_EQ(std::string(footer, footer + 8), "APETAGEX");
  vlm::StoreLE32(footer + 16, vlm::LoadLE32(footer + 16) + 3);
  vlmtest::WriteFile(path, file);

  Reported r = ReadThroughObject(path);
  EXPECT_EQ(r.type, TYPE_MPC);
  EXPECT_EQ(r.title, "T\xC3\xAFtle \xE2\x98\x83");
  EXPECT_NE(Change(path, [](ISonometa2* o) { o->put_infoTitle(B("New").get()); }), S_OK);
  // The comparison is with the damaged bytes as stored above, so the write has to be refused
  // before it touches the file.
  EXPECT_EQ(vlmtest::ReadFile(path), file);
}

}  // namespace
