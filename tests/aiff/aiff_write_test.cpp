// Writes into AIFF files made by sox and ffmpeg and built by hand: the peers
// see exactly the change, the sound decodes as before, every chunk the
// writer does not own stays byte for byte, and markers move with the INST
// loops that name them still valid.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "aiff/aiff_format.h"
#include "aiff/aiff_test_files.h"
#include "support/cue_labels.h"
#include "support/failing_writes.h"
#include "support/reported_fields.h"
#include "support/write_through_target.h"

namespace {

using namespace aifftest;
using vlmtest::B;
using vlmtest::Make;
using vlmtest::Quote;

// The chunks of the FORM chunk: id and data, in order.
std::vector<std::pair<std::string, Bytes>> ChunksOf(const Bytes& file) {
  std::vector<std::pair<std::string, Bytes>> chunks;
  // Offset 12 skips "FORM", its size and the form type, so the walk starts at the first inner
  // chunk. A tail too short for an eight-byte chunk header ends it.
  for (size_t at = 12; at + 8 <= file.size();) {
    const uint32_t size = (uint32_t)file[at + 4] << 24 | file[at + 5] << 16 | file[at + 6] << 8 | file[at + 7];
    // A size that claims more than the file holds is cut to the file's end, so a damaged chunk
    // yields the bytes present.
    const size_t end = std::min(file.size(), at + 8 + (size_t)size);
    chunks.push_back({std::string(file.begin() + (long)at, file.begin() + (long)at + 4),
                      Bytes(file.begin() + (long)at + 8, file.begin() + (long)end)});
    // The pad byte is stepped over but not returned. A five-byte NAME chunk at offset 38 has its
    // data end at 51, and the next chunk starts at 52.
    at = end + (size & 1);
  }
  return chunks;
}

// The chunks other than those of the ids given.
std::vector<std::pair<std::string, Bytes>> OtherChunks(const Bytes& file, const std::vector<std::string>& owned) {
  auto chunks = ChunksOf(file);
  // The remaining chunks keep their order, so comparing two results also shows chunks that changed
  // places.
  std::erase_if(chunks, [&](const auto& c) { return std::find(owned.begin(), owned.end(), c.first) != owned.end(); });
  return chunks;
}

// Hashes the decoded sound, not the file's bytes: moving the SSND chunk leaves the result alone,
// while damaged samples change it.
std::string AudioMd5(const std::string& path) {
  return vlmtest::Output("ffmpeg -v error -i " + Quote(path) + " -map 0:a -f md5 -");
}

// Every tag ffprobe and mutagen show.
std::map<std::string, std::string> PeerTags(const std::string& path) {
  std::map<std::string, std::string> tags;
  // The tool's name goes before each key, so a tag that both tools report stays as two entries.
  for (auto& [k, v] : vlmtest::Ffprobe(path))
    if (k.find("tag:") != std::string::npos) tags["ffprobe " + k] = v;
  // The "or {}" covers a file without an ID3 chunk, where mutagen has no tags object and the loop
  // would raise an error.
  auto mutagen = vlmtest::KeyValues(vlmtest::Mutagen(path, "for k in sorted((f.tags or {}).keys()):\n"
                                                           "    print(k + '=' + str(f.tags[k]))\n"));
  for (auto& [k, v] : mutagen) tags["mutagen " + k] = v;
  return tags;
}

// Reads the file into a new object before setting the title, so the write starts from the file's
// own fields. The read has to succeed even where a caller expects the write to be refused; only
// the write's result is returned.
HRESULT SetTitle(const std::string& path, const std::string& title) {
  auto o = vlmtest::NewObject();
  EXPECT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  o->put_infoTitle(B(title).get());
  return o->SetAudioInformation(B(path).get());
}

struct MadeFile {
  const char* name;
  const char* maker;  // makes D/f.aiff from D/in.wav
  // The tags each peer shows the new title under.
  std::vector<std::string> titleKeys;
};

// Mutagen reads AIFF tags from the ID3 chunk alone, so just the file made with -write_id3v2 lists
// TIT2. In the other rows an ID3 chunk added by the writer would bring in an unexpected mutagen
// key and fail the comparison.
const MadeFile kMade[] = {
    {"sox_comt", "sox D/in.wav D/f.aiff", {"ffprobe format.tag:title"}},
    {"ffmpeg_name", "ffmpeg -v error -i D/in.wav -metadata title=Alt -metadata artist=Wer -f aiff D/f.aiff",
     {"ffprobe format.tag:title"}},
    {"ffmpeg_id3", "ffmpeg -v error -i D/in.wav -write_id3v2 1 -metadata title=Alt -metadata album=Platte -f aiff D/f.aiff",
     {"ffprobe format.tag:title", "mutagen TIT2"}},
    {"ffmpeg_aifc_ulaw", "ffmpeg -v error -i D/in.wav -c:a pcm_mulaw -f aiff D/f.aiff", {"ffprobe format.tag:title"}},
};

class AiffTitleWrite : public ::testing::TestWithParam<MadeFile> {};

TEST_P(AiffTitleWrite, PeersSeeExactlyTheChangeAndTheSoundStays) {
  const MadeFile& m = GetParam();
  vlmtest::TempDir dir;
  Make("sox -n -r 8000 -c 1 -b 16 " + Quote(dir.File("in.wav")) + " synth 0.3 sine 440");
  std::string maker = m.maker;
  // The commands in kMade write the test's directory as "D/"; each occurrence becomes the path of
  // the temporary one.
  for (size_t at; (at = maker.find("D/")) != std::string::npos;) maker.replace(at, 2, dir.path() + "/");
  Make(maker);
  const std::string path = dir.File("f.aiff");
  // The bytes, the hash and the tags are all taken before SetTitle, because the write replaces the
  // file they describe.
  const Bytes before = vlmtest::ReadFile(path);
  const std::string md5 = AudioMd5(path);
  auto tags = PeerTags(path);

  ASSERT_EQ(SetTitle(path, "Neuer Titel"), S_OK);
  // Only the title entries of the old map are changed, so comparing whole maps also catches a tag
  // that was lost, added or altered.
  for (const std::string& k : m.titleKeys) tags[k] = "Neuer Titel";
  EXPECT_EQ(PeerTags(path), tags);
  EXPECT_EQ(AudioMd5(path), md5);
  // The title may live in NAME, in the ID3 chunk or in both, so these two are left out. COMM, SSND
  // and the rest must match in bytes and order.
  EXPECT_EQ(OtherChunks(vlmtest::ReadFile(path), {"NAME", "ID3 "}), OtherChunks(before, {"NAME", "ID3 "}));
  EXPECT_EQ(vlmtest::ReadThroughObject(path).title, "Neuer Titel");

  // The same title again writes nothing.
  const Bytes written = vlmtest::ReadFile(path);
  ASSERT_EQ(SetTitle(path, "Neuer Titel"), S_OK);
  EXPECT_EQ(vlmtest::ReadFile(path), written);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Makers, AiffTitleWrite, ::testing::ValuesIn(kMade),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AiffTagWrite, AFieldWithoutATextChunkGoesIntoANewId3Chunk) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("t.aiff");
  vlmtest::WriteFile(path, SimpleAiff({Chunk("NAME", TextData("Titel"))}));
  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  o->put_infoAlbum(B("Platte").get());
  o->put_infoYear(1999);
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  auto tags = PeerTags(path);
  EXPECT_EQ(tags["ffprobe format.tag:title"], "Titel");
  EXPECT_EQ(tags["ffprobe format.tag:album"], "Platte");
  // The title was not set here, yet it is expected in the new ID3 chunk as well as in NAME, so a
  // program that reads ID3 alone still finds it.
  EXPECT_EQ(tags["mutagen TIT2"], "Titel");
  EXPECT_EQ(tags["mutagen TALB"], "Platte");
  EXPECT_EQ(tags["mutagen TDRC"], "1999");
  vlmtest::Reported r = vlmtest::ReadThroughObject(path);
  EXPECT_EQ(r.album, "Platte");
  EXPECT_EQ(r.year, 1999);
  EXPECT_EQ(r.title, "Titel");
}

TEST(AiffTagWrite, ATextChunkEmptiedGoesAndTheOthersStay) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("t.aiff");
  // APPL holds seven bytes, an odd count. If its pad byte were lost in the write, ChunksOf would
  // read wrong ids after it.
  vlmtest::WriteFile(path, SimpleAiff({Chunk("NAME", TextData("Titel")), Chunk("AUTH", TextData("Autor")),
                                       Chunk("APPL", Bytes(7, 9))}));
  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  o->put_infoTitle(B("").get());
  o->put_infoComments(B("Eine lange Bemerkung").get());
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  std::vector<std::string> ids;
  for (const auto& c : ChunksOf(vlmtest::ReadFile(path))) ids.push_back(c.first);
  // The chunks that stay keep their order, and the new ANNO chunk is expected behind SSND.
  EXPECT_EQ(ids, (std::vector<std::string>{"COMM", "AUTH", "APPL", "SSND", "ANNO"}));
  vlmtest::Reported r = vlmtest::ReadThroughObject(path);
  EXPECT_EQ(r.title, "");
  EXPECT_EQ(r.artist, "Autor");
  EXPECT_EQ(r.comments, "Eine lange Bemerkung");
}


// INST with a sustain loop from marker 1 to 2 and a release loop from 2 to 3.
Bytes InstData() {
  Bytes b = {60, 0, 0, 127, 0, 127};
  PutBE16(b, 0);
  // Each group of three is play mode, first marker and last marker. Eight bytes come before them,
  // so the sustain loop takes bytes 8 to 13 and the release loop 14 to 19.
  for (uint16_t v : {1, 1, 2, 1, 2, 3}) PutBE16(b, v);
  return b;
}

TEST(AiffMarkerWrite, AMovedMarkerKeepsItsIdAndTheLoopsTheirMarkers) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("m.aiff");
  vlmtest::WriteFile(path, SimpleAiff({Chunk("MARK", MarkData({{1, 100, "Start"}, {2, 4000, "End"}, {3, 7000, "Out"}})),
                                       Chunk("INST", InstData())}));
  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  // The cue number selects the marker that the next call moves, so it has to be set first.
  o->put_cueNum(1);
  o->put_cuePosition(200);
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  auto chunks = ChunksOf(vlmtest::ReadFile(path));
  EXPECT_EQ(chunks[1], (std::pair<std::string, Bytes>{"MARK", MarkData({{1, 200, "Start"}, {2, 4000, "End"}, {3, 7000, "Out"}})}));
  EXPECT_EQ(chunks[2], (std::pair<std::string, Bytes>{"INST", InstData()}));
  auto again = vlmtest::NewObject();
  ASSERT_EQ(again->GetAudioInformation(B(path).get()), S_OK);
  EXPECT_EQ(vlmtest::CueLabelsOf(again.get()), (std::vector<vlmtest::CueLabel>{{200, "Start"}, {4000, "End"}, {7000, "Out"}}));
}

TEST(AiffMarkerWrite, ALoopWhoseMarkerIsDeletedPlaysNoMore) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("m.aiff");
  vlmtest::WriteFile(path, SimpleAiff({Chunk("MARK", MarkData({{1, 100, "Start"}, {2, 4000, "End"}, {3, 7000, "Out"}})),
                                       Chunk("INST", InstData())}));
  auto o = vlmtest::NewObject();
  ASSERT_EQ(o->GetAudioInformation(B(path).get()), S_OK);
  o->put_cueNum(3);
  o->DeleteCue();
  o->InsertCue(50, 0, B("Neu").get(), nullptr, nullptr, 0, 0, 0, 0);
  ASSERT_EQ(o->SetAudioInformation(B(path).get()), S_OK);
  auto chunks = ChunksOf(vlmtest::ReadFile(path));
  // The new marker gets id 4, not the freed 3, which would tie it to the release loop that named
  // the deleted marker. The list is ordered by position, not by id.
  EXPECT_EQ(chunks[1].second, MarkData({{4, 50, "Neu"}, {1, 100, "Start"}, {2, 4000, "End"}}));
  Bytes inst = InstData();
  std::fill(inst.begin() + 14, inst.end(), 0);  // the release loop named marker 3
  EXPECT_EQ(chunks[2].second, inst);
}

TEST(AiffWriteRefusal, AFormWhoseSizeDoesNotMatchItsChunksIsLeftAlone) {
  vlmtest::TempDir dir;
  const std::string path = dir.File("bad.aiff");
  Bytes file = SimpleAiff({Chunk("NAME", TextData("Titel"))});
  // This is the low byte of the big-endian FORM size: 16060 becomes 16058, with no borrow from the
  // byte above.
  file[7] -= 2;  // the FORM ends inside SSND
  vlmtest::WriteFile(path, file);
  EXPECT_NE(SetTitle(path, "Anders"), S_OK);
  EXPECT_EQ(vlmtest::ReadFile(path), file);
}

// A write that fails at any step leaves the file as it was, in place and rewritten alike.
TEST(AiffWriteFailure, EveryFailingStepLeavesTheOriginal) {
  // "Tatel" is as long as "Titel", so the NAME chunk keeps its size; the other title grows it from
  // 5 to 14 bytes and the chunks behind it have to move.
  const std::pair<const char*, std::string> cases[] = {{"in place", "Tatel"}, {"rewritten", "A longer title"}};
  for (const auto& [name, title] : cases) {
    SCOPED_TRACE(name);
    vlmtest::TempDir dir;
    const std::string path = dir.File("f.aiff");
    const Bytes original = SimpleAiff({Chunk("NAME", TextData("Titel")), Chunk("MARK", MarkData({{1, 5, "M"}}))});
    vlm::FileName file{nullptr, path};
    // Each round lets a later call fail, until a round ends with no failure triggered: then the
    // write needed fewer calls than failAt and must have succeeded.
    for (int failAt = 1;; ++failAt) {
      ASSERT_LT(failAt, 50);
      // The original file and a newly read state start each round, so nothing from a failed write
      // carries over.
      vlmtest::WriteFile(path, original);
      vlm::AudioState state;
      ASSERT_TRUE(vlm::ReadAiff(state, vlm::MemoryBytes(original)));
      ASSERT_EQ(state.infoTitle.AssignUtf8(title), S_OK);
      vlm::WriteOutcome written;
      bool triggered;
      {
        // The block ends the forced failures before the test reads the file again, and triggered()
        // has to be asked while the object still exists.
        vlmtest::FailingWrites failing(failAt);
        written = vlmtest::WriteThroughTarget(vlm::WriteAiffFile, state, file);
        triggered = failing.triggered();
      }
      if (!triggered) {
        EXPECT_TRUE(written.ok()) << written.detail;
        EXPECT_NE(vlmtest::ReadFile(path), original);
        // Without this, a write that never reached the failing calls would pass in the first
        // round.
        EXPECT_GT(failAt, 2) << "the write has several steps that can fail";
        break;
      }
      EXPECT_FALSE(written.ok()) << failAt;
      EXPECT_EQ(vlmtest::ReadFile(path), original) << "failing call " << failAt;
      // A temporary file left behind by a failed write would show up here.
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{"f.aiff"});
    }
  }
}

}  // namespace
