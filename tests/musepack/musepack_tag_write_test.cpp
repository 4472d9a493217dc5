// Writing the trailing ID3v1 tag of a Musepack file: its bytes, replacing an
// old one, and leaving every other file alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>

#include "musepack/mpc_builders.h"
#include "vlm/codepage.h"

using namespace mpctest;
using vlmtest::B;
using vlmtest::Bytes;
using vlmtest::TempDir;

namespace {

// Tests also fill this by position, as in {"Title", "Artist", "Album", "Comment", 1987, 9, 147},
// so the order of the members matters. The genre starts at 12, which is written as "no genre"
// (0xFF).
struct Fields {
  std::string title = {}, artist = {}, album = {}, comments = {};
  LONG year = 0;
  SHORT track = 0;
  SHORT genre = 12;
};

// The write's status: a write that did not happen says so.
HRESULT WriteThroughObject(const std::string& path, const Fields& f, HRESULT expected = S_OK) {
  // The object reads no file first, so what it writes comes from f alone; a field that f leaves
  // empty is put as empty.
  auto o = vlmtest::NewObject();
  o->put_infoTitle(B(f.title).get());
  o->put_infoArtist(B(f.artist).get());
  o->put_infoAlbum(B(f.album).get());
  o->put_infoComments(B(f.comments).get());
  o->put_infoYear(f.year);
  o->put_infoTrack(f.track);
  o->put_infoGenre(f.genre);
  HRESULT hr = o->SetAudioInformation(B(path).get());
  EXPECT_EQ(hr, expected);
  return hr;
}

// The file must hold at least 128 bytes, or the iterator would start before its beginning. Callers
// that doubt the length check it with ASSERT_EQ first.
Bytes Tail(const Bytes& file) { return Bytes(file.end() - 128, file.end()); }
// The string keeps zero bytes, so a comparison also covers the padding after a short text.
std::string Field(const Bytes& tag, size_t at, size_t n) { return std::string(tag.begin() + at, tag.begin() + at + n); }
std::string Zeros(size_t n) { return std::string(n, '\0'); }

// Every test gets its own directory with an untagged SV7 file of 4000 bytes; original is the
// content that a tag write must leave in front of the tag.
class MusepackTagWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.File("song.mpc");
    WriteStream(path, Header(Sv7()), 4000);
    original = vlmtest::ReadFile(path);
  }
  TempDir dir;
  std::string path;
  Bytes original;
};

TEST_F(MusepackTagWrite, FieldBytes) {
  struct Case {
    const char* name;
    Fields fields;
    // Offset and length within the 128-byte tag, not within the file.
    size_t at, n;
    std::string expect;
  };
  const std::string forty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  const std::string thirty(30, 'x');
  // Values too large for their place are cut: genre 300 is 0x12C and leaves 0x2C, track -1 leaves
  // 0xFF, and year 123456 keeps its first four digits. A track takes the last two of the 30
  // comment bytes, a zero and the number, so only 28 characters of the comment remain. The
  // expected "\0\x07" needs its explicit length because it starts with a zero byte.
  const Case cases[] = {
      {"title", {.title = "Title"}, 3, 30, "Title" + Zeros(25)},
      {"forty-character title", {.title = forty}, 3, 30, forty.substr(0, 30)},
      {"artist", {.artist = "Artist"}, 33, 30, "Artist" + Zeros(24)},
      {"album", {.album = "Album"}, 63, 30, "Album" + Zeros(25)},
      {"blanks kept", {.title = "  a  "}, 3, 30, "  a  " + Zeros(25)},
      {"30-byte comment, no track", {.comments = thirty}, 97, 30, thirty},
      {"comment with track 7", {.comments = thirty, .track = 7}, 97, 30, std::string(28, 'x') + std::string("\0\x07", 2)},
      {"track -1", {.comments = "c", .track = -1}, 97, 30, "c" + Zeros(28) + "\xFF"},
      {"year 2004", {.year = 2004}, 93, 4, "2004"},
      {"year 0 is no year: blank", {.year = 0}, 93, 4, Zeros(4)},
      {"year 123456", {.year = 123456}, 93, 4, "1234"},
      {"year -5", {.year = -5}, 93, 4, "-5" + Zeros(2)},
      // 12 is what an untagged file reads as: no genre the file had.
      {"genre 12 is none", {.genre = 12}, 127, 1, "\xFF"},
      {"genre 13", {.genre = 13}, 127, 1, "\x0D"},
      {"genre -1", {.genre = -1}, 127, 1, "\xFF"},
      {"genre 300", {.genre = 300}, 127, 1, "\x2C"},
      {"outside the code page", {.title = "a\xE2\x82\xAC\xE4\xB8\xAD"}, 3, 30, "a\x80?" + Zeros(27)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the untagged file again, so the growth by 128 bytes holds for all of
    // them.
    vlmtest::WriteFile(path, original);
    WriteThroughObject(path, c.fields);
    Bytes file = vlmtest::ReadFile(path);
    // This must stop the test on a mismatch: std::equal below reads original.size() bytes from
    // file without checking its end.
    ASSERT_EQ(file.size(), original.size() + 128);
    EXPECT_TRUE(std::equal(original.begin(), original.end(), file.begin()));
    Bytes tag = Tail(file);
    EXPECT_EQ(Field(tag, 0, 3), "TAG");
    EXPECT_EQ(Field(tag, c.at, c.n), c.expect);
  }
}

TEST_F(MusepackTagWrite, WritingTwiceLeavesOneTag) {
  WriteThroughObject(path, {.title = "First", .year = 2000, .track = 1, .genre = 3});
  // Track 0 follows track 1 on purpose: the track byte of the first tag must not survive in the
  // second.
  WriteThroughObject(path, {"Second", "Artist", "Album", "Note", 2001, 0, 4});
  Bytes file = vlmtest::ReadFile(path);
  ASSERT_EQ(file.size(), original.size() + 128);
  EXPECT_TRUE(std::equal(original.begin(), original.end(), file.begin()));

  Reported r = ReadThroughObject(path);
  EXPECT_EQ(r.title, "Second");
  EXPECT_EQ(r.artist, "Artist");
  EXPECT_EQ(r.album, "Album");
  EXPECT_EQ(r.comments, "Note");
  EXPECT_EQ(r.year, 2001);
  EXPECT_EQ(r.track, 0);
  EXPECT_EQ(r.genre, 4);
  // The reported size leaves the tag out: 4000, though the file has 4128 bytes.
  EXPECT_EQ(r.size, (LONG)original.size());
}

TEST_F(MusepackTagWrite, RoundTripWithTrack) {
  // "Comment" is short enough to stay whole beside a track number, which leaves 28 bytes for it.
  Fields f{"Title", "Artist", "Album", "Comment", 1987, 9, 147};
  WriteThroughObject(path, f);
  Reported r = ReadThroughObject(path);
  EXPECT_EQ(r.title, f.title);
  EXPECT_EQ(r.comments, f.comments);
  EXPECT_EQ(r.year, f.year);
  EXPECT_EQ(r.track, f.track);
  EXPECT_EQ(r.genre, f.genre);
}

TEST_F(MusepackTagWrite, FilesThatAreNotStreamsStayUnchanged) {
  Sv7 minor;
  minor.versionByte = 0x17;
  Bytes minorFile = Header(minor);
  // The same length as the fixture's stream, which is accepted, so the length cannot be the reason
  // for the refusal.
  minorFile.resize(4000);
  const Bytes text(300, 'q');
  // The cast gives both pointers one type; without it the braced list mixes Bytes* and const
  // Bytes* and does not compile.
  for (const Bytes* content : {(const Bytes*)&minorFile, &text}) {
    vlmtest::WriteFile(path, *content);
    WriteThroughObject(path, {.title = "Title"}, AUDIO_E_FORMATFILE);
    EXPECT_EQ(vlmtest::ReadFile(path), *content);
  }
}

TEST_F(MusepackTagWrite, ReadOnlyFileIsMadeWritableAndWritten) {
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  WriteThroughObject(path, {.title = "Title"});
  EXPECT_EQ(vlmtest::ReadFile(path).size(), original.size() + 128);
}

// A two-byte character of a double-byte code page is never cut in half.
TEST_F(MusepackTagWrite, KeepsDoubleByteCharactersWhole) {
  // This setting belongs to the process, not to the object, so it has to be undone at the end of
  // the test.
  vlm::SetAnsiCodePageForTesting(932);
  // 'a' and fifteen katakana: 31 bytes, so the last character does not fit.
  std::string title = "a";
  for (int i = 0; i < 15; ++i) title += "\xE3\x82\xA2";
  WriteThroughObject(path, {.title = title});
  Bytes tag = Tail(vlmtest::ReadFile(path));
  std::string expect = "a";
  // Fourteen characters of two bytes and the 'a' make 29 bytes. The 30th must be zero, not 0x83,
  // the first half of the fifteenth.
  for (int i = 0; i < 14; ++i) expect += "\x83\x41";
  EXPECT_EQ(Field(tag, 3, 30), expect + Zeros(1));
  vlm::SetAnsiCodePageForTesting(0);
}

// The appended tag cannot be written whole: the file keeps its bytes and its
// length.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the code under test can handle.
    old_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit l = saved_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    l.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  // Without this, later tests in the same process would still run under the limit.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_);
  }

 private:
  rlimit saved_{};
  sighandler_t old_;
};

TEST_F(MusepackTagWrite, FailedAppendLeavesFileAsItWas) {
  {
    // Room for 50 of the tag's 128 bytes: the write can begin but not finish, so a partly appended
    // tag would show in the comparison below.
    FileSizeLimit limit(original.size() + 50);
    WriteThroughObject(path, {.title = "Title"}, AUDIO_E_FILEACCESS);
  }
  EXPECT_EQ(vlmtest::ReadFile(path), original);
}

TEST_F(MusepackTagWrite, OldTagIsReplacedWithoutCuttingTheFile) {
  WriteThroughObject(path, {.title = "First"});
  const Bytes tagged = vlmtest::ReadFile(path);
  {
    // The file may not grow at all, and need not: the new tag takes the old
    // one's place.
    FileSizeLimit limit(tagged.size());
    // S_OK is expected by default here. With the limit at 4128 bytes, overwriting bytes 4000 to
    // 4127 is allowed, while appending a second tag would fail.
    WriteThroughObject(path, {.title = "Second"});
  }
  Bytes file = vlmtest::ReadFile(path);
  ASSERT_EQ(file.size(), tagged.size());
  EXPECT_EQ(Field(Tail(file), 3, 6), "Second");
}

}  // namespace

namespace {

// A host that reads an untagged file and sets only the title: the new tag
// holds no genre (255), not "Other", which nobody set.
TEST_F(MusepackTagWrite, ATitleOnlyWriteToAnUntaggedFileSetsNoGenre) {
  auto o = vlmtest::NewObject();
  // The read comes first so that the object holds the genre of an untagged file, 12, when it
  // writes.
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  o->put_infoTitle(B("Only the title").get());
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  Bytes tag = Tail(vlmtest::ReadFile(path));
  EXPECT_EQ(Field(tag, 0, 3), "TAG");
  EXPECT_EQ(Field(tag, 3, 14), "Only the title");
  EXPECT_EQ((uint8_t)tag[127], 255);
  // The stored 255 reads back as 12, the same value an untagged file gives.
  EXPECT_EQ(ReadThroughObject(path).genre, 12);
}

}  // namespace
