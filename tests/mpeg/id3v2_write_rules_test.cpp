// What an ID3v2 write keeps and what it changes: the tag's version, the
// frames it does not manage, the bytes of fields that did not change, the
// encoding of those that did, no frames for empty fields, one tag for
// stacked ones, and tags that cannot be read.
#include <gtest/gtest.h>

#include "id3/id3v2_fields.h"
#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_streams.h"
#include "support/write_through_target.h"
#include "vlm/codepage.h"

using namespace mpegtest;

namespace {

// The ID3v1 tag at the end is part of what a write must carry along: ExpectSameAudio compares
// everything behind the ID3v2 tag, so a lost or altered "v1" fails as surely as a damaged audio
// frame.
const Bytes kAudio = Join({Frames(kMpeg1L3_128, 20), Id3v1("v1", "", "", "", "", 0, 0)});

// The body of a text frame: one encoding byte, then the text as given, with no terminator. The
// callers must pass bytes that already suit the encoding.
Bytes Text(uint8_t encoding, const Bytes& text) { return Join({Bytes{encoding}, text}); }
// Encoding 0 is fixed here, so one zero byte ends the description. Comm("eng", "iTunNORM", "x")
// gives 1 + 3 + 8 + 1 + 1 = 14 bytes.
Bytes Comm(const std::string& lang, const std::string& desc, const std::string& text) {
  return Join({Bytes{0}, Latin(lang), Latin(desc), Bytes{0}, Latin(text)});
}

// A host that read the file and changed some fields.
struct Edit {
  std::function<void(vlm::AudioState&)> change;
};

// Use a fresh Result for each write: ReadChangeWrite appends to frames and does not clear it
// first.
struct Result {
  vlm::WriteOutcome outcome;
  Bytes before, after;
  std::vector<std::string> dropped;
  vlm::Id3v2Stack stack;
  // The frames of the one tag written, by ID as they stand, header included.
  std::vector<std::pair<std::string, Bytes>> frames;
  // Finds by ID and position. The && lets nth count down only on a matching ID: with TIT2, COMM,
  // COMM and nth 1, TIT2 leaves it at 1, the first COMM takes it to 0 and the second is returned.
  // A missing frame gives empty bytes, so a comparison with a real frame fails.
  Bytes Frame(const std::string& id, size_t nth = 0) const {
    for (const auto& [fid, bytes] : frames)
      if (fid == id && nth-- == 0) return bytes;
    return {};
  }
  size_t Count(const std::string& id) const {
    size_t n = 0;
    for (const auto& f : frames) n += f.first == id;
    return n;
  }
};

// Plays the host: reads the file into values, lets change edit them and writes them back. It
// returns void and fills r because ASSERT_EQ needs a void function. A failed assertion leaves only
// this function; the test goes on with a partly filled r.
void ReadChangeWrite(const Bytes& file, const std::function<void(vlm::AudioState&)>& change, Result& r) {
  vlmtest::TempDir dir;
  std::string path = dir.File("w.mp3");
  vlmtest::WriteFile(path, file);
  r.before = file;
  vlm::AudioState values;
  {
    // The reader ends with this block and the write uses a new object, so nothing but values
    // passes from the read to the write. Whatever else the new tag keeps has to come from the file
    // itself.
    vlm::CMp3Info read;
    // This has to give Read for every file passed in, even those of the last test, whose tags
    // cannot be parsed and some of which hold no audio.
    ASSERT_EQ(read.ReadTags(vlmtest::FileOnDisk(path), 2, values), vlm::MpegReadResult::Read);
  }
  change(values);
  vlm::CMp3Info writer;
  r.outcome = writer.WriteId3v2(vlmtest::TargetFor(path), values);
  r.dropped = writer.id3v2.dropped;
  r.after = vlmtest::ReadFile(path);
  // Parsed from the file as it stands on disk after the write, so refused and unchanged writes are
  // described as well.
  r.stack = vlm::ParseId3v2Stack(r.after);
  // With no tag or several, frames stays empty and Frame finds nothing. Tests therefore assert a
  // count of one before they look at frames.
  if (r.stack.tags.size() == 1) {
    const vlm::Id3v2ParsedTag& tag = r.stack.tags[0];
    for (const auto& f : tag.frames) {
      auto stored = tag.Stored(f);
      r.frames.emplace_back(f.id, Bytes(stored.begin(), stored.end()));
    }
  }
}

// The audio and the ID3v1 tag behind the new tag are the old ones.
void ExpectSameAudio(const Result& r, size_t oldTagSize) {
  // Without this check an end beyond the file would make the range in the next line invalid.
  ASSERT_GE(r.after.size(), (size_t)r.stack.end);
  // The old and new tags may differ in length, so each side starts at its own offset. oldTagSize
  // has to count header, frames and padding, and both tags where two were stacked; it is 0 for a
  // file without a tag.
  EXPECT_EQ(Bytes(r.after.begin() + r.stack.end, r.after.end()), Bytes(r.before.begin() + (long)oldTagSize, r.before.end()));
}

TEST(Id3v2WriteRules, TheVersionIsKept) {
  // The 2.2 picture names its format in three letters, "PNG"; the 2.3 frame below needs a
  // zero-terminated "image/png". Conversion therefore rewrites the body as well as the ID, while
  // picture type 3, the empty description and the 40 data bytes stay.
  Bytes pic22 = Id3v2FrameOf(2, "PIC", Join({Bytes{0}, Latin("PNG"), Bytes{3, 0}, Bytes(40, 0x89)}));
  Bytes apic = Id3v2FrameOf(3, "APIC", Join({Bytes{0}, Latin("image/png"), Bytes{0, 3, 0}, Bytes(40, 0x89)}));
  // The explicit length is needed because the text holds a zero byte; a plain literal would end at
  // "k".
  Bytes txx22 = Id3v2FrameOf(2, "TXX", Text(0, Latin(std::string("k\0v", 3))));
  // CRM has no frame to become in 2.3, so it is expected among the dropped ones.
  Bytes crm22 = Id3v2FrameOf(2, "CRM", Latin(std::string("owner\0x\0data", 12)));
  // A 2.3 date frame inside a 2.4 tag. Its day and month are not merged into TDRC; the frame is
  // reported as dropped.
  Bytes tdat = Id3v2FrameOf(4, "TDAT", Text(0, Latin("0305")));
  struct {
    const char* name;
    Bytes tag;
    int major;
    std::vector<std::string> ids;  // of the new tag, in order
    std::vector<std::string> dropped;
  } cases[] = {
      {"no tag gets 2.3", {}, 3, {"TIT2"}, {}},
      {"2.3 stays 2.3", Id3v2Tag(Id3v2FrameOf(3, "TIT2", Text(0, Latin("Old"))), 100), 3, {"TIT2"}, {}},
      {"2.4 stays 2.4 with its year in TDRC",
       Id3v2Tag(Join({Id3v2FrameOf(4, "TIT2", Text(3, Latin("Old"))), Id3v2FrameOf(4, "TYER", Text(0, Latin("1999"))),
                      tdat}),
                100, 4),
       4, {"TIT2", "TDRC"}, {"TDAT"}},
      {"2.2 becomes 2.3 under the later names",
       Id3v2Tag(Join({Id3v2FrameOf(2, "TT2", Text(0, Latin("Old"))), pic22, txx22, crm22,
                      Id3v2FrameOf(2, "TYE", Text(0, Latin("1999")))}),
                100, 2),
       3, {"TIT2", "APIC", "TXXX", "TYER"}, {"CRM"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result r;
    // Only the title changes, so any other difference in the frames comes from carrying the tag
    // over to the version it is written in.
    ReadChangeWrite(Join({c.tag, kAudio}), [](vlm::AudioState& v) { v.infoTitle.AssignWide(u"New"); }, r);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.detail;
    ASSERT_EQ(r.stack.tags.size(), 1u);
    EXPECT_EQ(r.stack.tags[0].major(), c.major);
    std::vector<std::string> ids;
    for (const auto& f : r.frames) ids.push_back(f.first);
    // Compares the order too: a converted frame takes the place of the one it came from.
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(r.dropped, c.dropped);
    // Encoding 0 is expected even where the old title was UTF-8, as in the 2.4 case: a changed
    // text gets its encoding afresh.
    EXPECT_EQ(r.Frame("TIT2"), Id3v2FrameOf(c.major, "TIT2", Text(0, Latin("New"))));
    ExpectSameAudio(r, c.tag.size());
    if (c.major == 4) {
      EXPECT_EQ(r.Frame("TDRC"), Id3v2FrameOf(4, "TDRC", Text(0, Latin("1999"))));
    }
    // Three cases end in 2.3, so the version cannot pick out this one and the name has to.
    // Renaming the case without "2.2" would silently skip these checks.
    if (std::string(c.name).find("2.2") != std::string::npos) {
      EXPECT_EQ(r.Frame("APIC"), apic);
      EXPECT_EQ(r.Frame("TXXX"), Id3v2FrameOf(3, "TXXX", Text(0, Latin(std::string("k\0v", 3)))));
    }
  }
}

TEST(Id3v2WriteRules, UnchangedFieldsKeepTheirBytes) {
  // Frames as other writers leave them: UTF-8, two values, a track of ten,
  // flags, an unusual language; and the frames nobody here manages.
  Bytes tit2 = Id3v2FrameOf(4, "TIT2", Text(3, Latin("Caf\xC3\xA9")), 0x2000);
  // Two UTF-16 values with a two-byte zero between them. A writer that rebuilt the frame from the
  // first value would lose "B".
  Bytes tpe1 = Id3v2FrameOf(4, "TPE1", Text(1, Join({Utf16(u"A"), Bytes{0, 0}, Utf16(u"B")})));
  // The state holds the track as a plain number, so a frame rebuilt from it would lose the "/10".
  // The date below has the same problem: infoYear has no room for month and day.
  Bytes trck = Id3v2FrameOf(4, "TRCK", Text(0, Latin("7/10")));
  Bytes tdrc = Id3v2FrameOf(4, "TDRC", Text(0, Latin("2019-05-03")));
  Bytes comm = Id3v2FrameOf(4, "COMM", Comm("fra", "", "Bien"));
  // A COMM frame with a description is not the comment field. It must survive even when the
  // comment changes, which is why it is in all three kept lists.
  Bytes norm = Id3v2FrameOf(4, "COMM", Comm("eng", "iTunNORM", " 0000"));
  Bytes txxx = Id3v2FrameOf(4, "TXXX", Text(3, Latin(std::string("KEY\0value", 9))));
  Bytes priv = Id3v2FrameOf(4, "PRIV", Latin(std::string("owner\0\xFF\x00\x01", 9)));
  // The ID is made up and the flags are set, so the writer can keep this frame only by copying it
  // whole.
  Bytes unknown = Id3v2FrameOf(4, "XYZ1", Latin("anything"), 0x000C);
  Bytes old = Id3v2Tag(Join({tit2, tpe1, trck, tdrc, comm, norm, txxx, priv, unknown}), 200, 4);
  struct {
    const char* name;
    std::function<void(vlm::AudioState&)> change;
    // Frames that must reappear byte for byte. The frame that the case itself changes is left out.
    std::vector<Bytes> kept;
  } cases[] = {
      {"the album only", [](vlm::AudioState& v) { v.infoAlbum.AssignWide(u"Album"); },
       {tit2, tpe1, trck, tdrc, comm, norm, txxx, priv, unknown}},
      {"the title only", [](vlm::AudioState& v) { v.infoTitle.AssignWide(u"Caf\u00E9 \u20AC"); },
       {tpe1, trck, tdrc, comm, norm, txxx, priv, unknown}},
      {"the comment, in place of the old one", [](vlm::AudioState& v) { v.infoComments.AssignWide(u"Neu"); },
       {tit2, tpe1, trck, tdrc, norm, txxx, priv, unknown}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result r;
    ReadChangeWrite(Join({old, kAudio}), c.change, r);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.detail;
    ASSERT_EQ(r.stack.tags.size(), 1u);
    for (const Bytes& k : c.kept) {
      bool found = false;
      // Compares whole frames rather than IDs, because the tag has two COMM frames and Frame would
      // return the first. The order is not checked here.
      for (const auto& f : r.frames) found = found || f.second == k;
      EXPECT_TRUE(found) << std::string(k.begin(), k.begin() + 4);
    }
    ExpectSameAudio(r, old.size());
  }
  Result title;
  ReadChangeWrite(Join({old, kAudio}), [](vlm::AudioState& v) { v.infoTitle.AssignWide(u"Caf\u00E9 \u20AC"); }, title);
  // The euro sign does not fit encoding 0, so this 2.4 tag gets UTF-8. The expected frame is built
  // without the 0x2000 flags of the old one: a rewritten frame does not inherit them.
  EXPECT_EQ(title.Frame("TIT2"), Id3v2FrameOf(4, "TIT2", Text(3, Latin("Caf\xC3\xA9 \xE2\x82\xAC"))));
  Result comment;
  ReadChangeWrite(Join({old, kAudio}), [](vlm::AudioState& v) { v.infoComments.AssignWide(u"Neu"); }, comment);
  // The new text takes over the language "fra" of the comment it replaces. Frame returns the first
  // COMM, so this also shows that the comment still stands before iTunNORM.
  EXPECT_EQ(comment.Frame("COMM"), Id3v2FrameOf(4, "COMM", Comm("fra", "", "Neu")));
  // Nothing changed: nothing is written.
  Result same;
  ReadChangeWrite(Join({old, kAudio}), [](vlm::AudioState&) {}, same);
  // The status alone would not show a file that was rewritten all the same, so the bytes are
  // compared too.
  EXPECT_EQ(same.outcome.status, vlm::WriteStatus::Unchanged);
  EXPECT_EQ(same.after, same.before);
}

// A title write leaves every date frame as it stood, whatever year it reads
// as, and adds none; a year change writes the field's own frame and leaves
// the release times alone.
TEST(Id3v2WriteRules, DateFramesKeepTheirBytes) {
  auto dated = [](int major, const char* id, const char* text) { return Id3v2FrameOf(major, id, Text(0, Latin(text))); };
  struct {
    const char* name;
    int major;
    std::vector<Bytes> dates;
    // The year the reader should find in the frames: "Oct 3, 1995" gives 1995 and not 3, a text
    // without digits gives 0, and TDRL serves when there is no TDRC.
    LONG yearRead;
    const char* newYearFrame;  // where a changed year goes
  } cases[] = {
      {"a date in words", 3, {dated(3, "TYER", "Oct 3, 1995")}, 1995, "TYER"},
      {"a date without a year", 3, {dated(3, "TYER", "unknown")}, 0, "TYER"},
      {"a release time alone", 4, {dated(4, "TDRL", "2005-06")}, 2005, "TDRC"},
      {"a recording and an original release time", 4, {dated(4, "TDRC", "2019"), dated(4, "TDOR", "1970")}, 2019,
       "TDRC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes frames = Id3v2FrameOf(c.major, "TIT2", Text(0, Latin("Title")));
    for (const Bytes& d : c.dates) frames = Join({frames, d});
    Bytes old = Id3v2Tag(frames, 100, c.major);
    // Starts at -1 so that a callback that never ran cannot pass for the case that expects 0.
    LONG yearRead = -1;
    Result r;
    ReadChangeWrite(Join({old, kAudio}), [&](vlm::AudioState& v) {
      yearRead = v.infoYear;
      v.infoTitle.AssignWide(u"New");
    }, r);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.detail;
    EXPECT_EQ(yearRead, c.yearRead);
    // The title and the old dates, nothing more. With TDRL alone that makes 2 frames; a writer
    // that stored the year it had read as TDRC would make 3.
    EXPECT_EQ(r.frames.size(), 1 + c.dates.size());
    for (const Bytes& d : c.dates) EXPECT_EQ(r.Frame(std::string(d.begin(), d.begin() + 4)), d);

    Result year;
    ReadChangeWrite(Join({old, kAudio}), [](vlm::AudioState& v) { v.infoYear = 2024; }, year);
    ASSERT_TRUE(year.outcome.ok()) << year.outcome.detail;
    // Where the field's own frame exists it is replaced, so "unknown" becomes "2024"; in the TDRL
    // case a new TDRC joins the old frame.
    EXPECT_EQ(year.Frame(c.newYearFrame), Id3v2FrameOf(c.major, c.newYearFrame, Text(0, Latin("2024"))));
    for (const Bytes& d : c.dates) {
      std::string id(d.begin(), d.begin() + 4);
      // The frame just replaced is skipped. In the two TYER cases this leaves nothing to compare.
      if (id != c.newYearFrame) {
        EXPECT_EQ(year.Frame(id), d);
      }
    }
  }
}

TEST(Id3v2WriteRules, ChangedTextsUseEncodingZeroOnlyWhereEveryReaderAgrees) {
  // With 1252 set, a text can fit the code page without fitting ISO-8859-1, which is the
  // difference the cases are about. The setting outlives this call, so the test puts it back to 0
  // at the end.
  vlm::SetAnsiCodePageForTesting(1252);
  struct {
    std::u16string text;
    // The encoding byte expected in each version. 2.3 has no UTF-8, so texts that do not fit
    // encoding 0 become UTF-16 (1) there and UTF-8 (3) in 2.4.
    uint8_t v23, v24;
  } cases[] = {
      {u"Plain", 0, 0},
      {u"Caf\u00E9 \u00FF\u00A0", 0, 0},
      {u"\u20ACuro", 1, 3},                 // in code page 1252, not in ISO-8859-1
      {u"\u201Cquoted\u201D \u2014", 1, 3},
      {u"\u0085", 1, 3},                    // a control code in ISO-8859-1
      {u"\u65E5\u672C", 1, 3},
  };
  for (const auto& c : cases) {
    for (int major : {3, 4}) {
      SCOPED_TRACE(testing::Message() << vlm::WideToUtf8(c.text) << " in 2." << major);
      Result r;
      // The old tag sets the version and has no title, so TIT2 is a new frame with no earlier
      // encoding to follow.
      Bytes old = Id3v2Tag(Id3v2FrameOf(major, "TALB", Text(0, Latin("Album"))), 50, major);
      ReadChangeWrite(Join({old, kAudio}), [&](vlm::AudioState& v) { v.infoTitle.AssignWide(c.text); }, r);
      ASSERT_TRUE(r.outcome.ok());
      Bytes tit2 = r.Frame("TIT2");
      ASSERT_GT(tit2.size(), 10u);
      // The frame header takes ten bytes, so byte 10 is the first of the body, the encoding.
      EXPECT_EQ(tit2[10], major == 3 ? c.v23 : c.v24);
      vlmtest::TempDir dir;
      vlmtest::WriteFile(dir.File("b.mp3"), r.after);
      vlm::CMp3Info back;
      vlm::AudioState read;
      back.ReadTags(vlmtest::FileOnDisk(dir.File("b.mp3")), 2, read);
      // The right encoding byte could still stand before wrongly converted text; reading the file
      // back shows that both agree.
      EXPECT_EQ(read.infoTitle.view(), c.text);
      EXPECT_EQ(r.Frame("TALB"), Id3v2FrameOf(major, "TALB", Text(0, Latin("Album"))));
    }
  }
  vlm::SetAnsiCodePageForTesting(0);
}

TEST(Id3v2WriteRules, EmptyFieldsRemoveTheirFrames) {
  // TRCK, TYER and TALB count as empty though they have frames: "0", "0000" and a lone encoding
  // byte. The edit below does not touch them, yet they are expected to go.
  Bytes old = Id3v2Tag(Join({Id3v2Frame("TIT2", Text(0, Latin("Title"))), Id3v2Frame("TPE1", Text(0, Latin("Artist"))),
                             Id3v2Frame("TRCK", Text(0, Latin("0"))), Id3v2Frame("TYER", Text(0, Latin("0000"))),
                             Id3v2Frame("TALB", Bytes{0}), Id3v2Frame("COMM", Comm("eng", "", "one")),
                             Id3v2Frame("COMM", Comm("deu", "", "zwei")), Id3v2Frame("COMM", Comm("eng", "iTunNORM", "x")),
                             Id3v2Frame("TCON", Text(0, Latin("Rock")))}),
                       100);
  Result r;
  ReadChangeWrite(Join({old, kAudio}), [](vlm::AudioState& v) {
    v.infoTitle.AssignWide(u"");
    v.infoComments.AssignWide(u"");
    v.infoGenreS.AssignAnsi(nullptr);  // a null text is empty too
  }, r);
  ASSERT_TRUE(r.outcome.ok());
  std::vector<std::string> ids;
  for (const auto& f : r.frames) ids.push_back(f.first);
  // The "0" and "0000" that earlier builds wrote for empty numbers go as well.
  EXPECT_EQ(ids, (std::vector<std::string>{"TPE1", "COMM"}));
  EXPECT_EQ(r.Frame("COMM"), Id3v2Frame("COMM", Comm("eng", "iTunNORM", "x")));
  ExpectSameAudio(r, old.size());
}

TEST(Id3v2WriteRules, StackedTagsBecomeOneInTheFileOwnVersion) {
  // As earlier builds left files: their 2.3 tag in front of the file's 2.4 one.
  Bytes front = Id3v2Tag(Join({Id3v2Frame("TIT2", Text(0, Latin("Newer"))), Id3v2Frame("TPE1", Bytes{0}),
                               Id3v2Frame("TRCK", Text(0, Latin("0"))), Id3v2Frame("TYER", Text(0, Latin("0"))),
                               Id3v2Frame("TCOM", Text(1, Utf16(u"Compositeur"))),
                               Id3v2Frame("TOPE", Text(0, Latin(std::string("Orig\0left over", 14))))}),
                         966);
  // Kept because the front tag's TPE1 is empty. Its TRCK and TYER hold "0", so the file's own
  // "3/9" and "2001-02" win in the same way.
  Bytes artist = Id3v2FrameOf(4, "TPE1", Text(3, Latin("Artist")));
  Bytes trck = Id3v2FrameOf(4, "TRCK", Text(0, Latin("3/9")));
  Bytes tdrc = Id3v2FrameOf(4, "TDRC", Text(0, Latin("2001-02")));
  Bytes apic = Id3v2FrameOf(4, "APIC", Join({Bytes{0}, Latin("image/png"), Bytes{0, 3, 0}, Bytes(500, 0x89)}));
  Bytes txxx = Id3v2FrameOf(4, "TXXX", Text(3, Latin(std::string("KEY\0v", 5))));
  Bytes back = Id3v2Tag(Join({Id3v2FrameOf(4, "TIT2", Text(3, Latin("Older"))), artist, trck, tdrc, apic, txxx}), 20, 4);
  Result r;
  ReadChangeWrite(Join({front, back, kAudio}), [](vlm::AudioState& v) { v.infoAlbum.AssignWide(u"Album"); }, r);
  ASSERT_TRUE(r.outcome.ok()) << r.outcome.detail;
  ASSERT_EQ(r.stack.tags.size(), 1u);
  // The version comes from the back tag, the file's own, and not from the 2.3 tag in front.
  EXPECT_EQ(r.stack.tags[0].major(), 4);
  // Fields from the front tag where it has them, else from the file's own.
  EXPECT_EQ(r.Frame("TIT2"), Id3v2FrameOf(4, "TIT2", Text(0, Latin("Newer"))));
  EXPECT_EQ(r.Frame("TCOM"), Id3v2FrameOf(4, "TCOM", Text(1, Utf16(u"Compositeur"))));
  // 2.4 would read what 2.3 leaves behind the zero as a second value.
  EXPECT_EQ(r.Frame("TOPE"), Id3v2FrameOf(4, "TOPE", Text(0, Latin("Orig"))));
  // These must come over from the back tag byte for byte, with their encodings, the track total
  // and the month.
  for (const Bytes& kept : {artist, trck, tdrc, apic, txxx}) {
    bool found = false;
    for (const auto& f : r.frames) found = found || f.second == kept;
    EXPECT_TRUE(found) << std::string(kept.begin(), kept.begin() + 4);
  }
  EXPECT_EQ(r.Count("TIT2"), 1u);
  // The front tag's empty year must not arrive in the 2.4 tag under its old ID.
  EXPECT_EQ(r.Count("TYER"), 0u);
  ExpectSameAudio(r, front.size() + back.size());
  // Both tags' space held it: written in place.
  EXPECT_EQ(r.after.size(), r.before.size());
}

TEST(Id3v2WriteRules, TagsThatCannotBeReadAreReplacedOnlyWhereTheAudioIsFound) {
  Bytes unknownVersion = Id3v2Tag(Latin("whatever this is"), 300, 6);
  Bytes tooLong = Id3v2Tag(Latin("cut"), 10);
  // Byte 6 is the highest of four seven-bit size digits, so 0x7F there claims at least 127 *
  // 2097152 = 266338304 bytes.
  tooLong[6] = 0x7F;  // claims far more than the file holds
  // No byte here is 0xFF, so no audio frame can start anywhere in it.
  Bytes noAudio = Bytes(3000, 0x11);
  struct {
    const char* name;
    Bytes file;
    bool written;
    // Where the audio starts in the old file. It is the real length of the old tag, not the one
    // its header claims, and is not used where the write is refused.
    size_t audioAt;
  } cases[] = {
      {"unknown version before audio", Join({unknownVersion, kAudio}), true, unknownVersion.size()},
      {"a size past the end before audio", Join({tooLong, kAudio}), true, tooLong.size()},
      {"unknown version before no audio", Join({unknownVersion, noAudio}), false, 0},
      {"a size past the end before no audio", Join({tooLong, noAudio}), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result r;
    ReadChangeWrite(c.file, [](vlm::AudioState& v) { v.infoTitle.AssignWide(u"New"); }, r);
    EXPECT_EQ(r.outcome.ok(), c.written) << r.outcome.detail;
    if (!c.written) {
      EXPECT_EQ(r.outcome.status, vlm::WriteStatus::Refused);
      // A refusal must leave the file as it was, unreadable tag included.
      EXPECT_EQ(r.after, c.file);
      continue;
    }
    // One tag means that the unreadable one was replaced and not left behind the new one.
    ASSERT_EQ(r.stack.tags.size(), 1u);
    EXPECT_EQ(r.Frame("TIT2"), Id3v2Frame("TIT2", Text(0, Latin("New"))));
    ExpectSameAudio(r, c.audioAt);
  }
}

}  // namespace
