// Hostile FLAC metadata: lengths and counts past their ends, a short
// STREAMINFO. The reader keeps what it read before the fault; the writer
// leaves such a file alone.
#include <gtest/gtest.h>

#include <functional>

#include "state/audio_state.h"
#include "flac/flac_format.h"
#include "support/test_support.h"
#include "support/write_through_target.h"

namespace {

using vlmtest::Bytes;

// Appends the low 24 bits of v, high byte first, the form of the length in a FLAC block header: 34
// becomes 00 00 22 in hex. Higher bits of v are dropped.
void PutBE24(Bytes& b, uint32_t v) {
  for (int s : {16, 8, 0}) b.push_back((uint8_t)(v >> s));
}

// claimed puts a length into the header that need not match the body, which is appended whole
// either way; the default stands for the true size. The top bit of the first byte marks the last
// block, so type has to stay below 0x80.
void PutBlock(Bytes& b, uint8_t type, bool last, const Bytes& body, uint32_t claimed = UINT32_MAX) {
  b.push_back((uint8_t)((last ? 0x80 : 0) | type));
  PutBE24(b, claimed == UINT32_MAX ? (uint32_t)body.size() : claimed);
  b.insert(b.end(), body.begin(), body.end());
}

// 44.1 kHz, stereo, 16 bits, 88200 samples.
Bytes StreamInfo(size_t size = 34) {
  Bytes s = {0x10, 0x00, 0x10, 0x00, 0, 0, 0, 0, 0, 0};
  const uint32_t rate = 44100, samples = 88200;
  // The rate fills 20 bits: 44100 is 0x0AC44, so two bytes 0A C4 and the nibble 4, which shares
  // the third byte with the channel and bit fields and makes it 42 in hex.
  s.push_back((uint8_t)(rate >> 12));
  s.push_back((uint8_t)(rate >> 4));
  s.push_back((uint8_t)(((rate & 0xF) << 4) | (1 << 1) | 0));  // 2 channels, bits-1 = 15
  s.push_back((uint8_t)(0xF0 | 0));                             // bits-1 low 4 bits, samples top 4
  for (int sh : {24, 16, 8, 0}) s.push_back((uint8_t)(samples >> sh));
  // The fields above take 18 bytes and zeros fill the rest to 34. A size of 20 then still holds
  // rate and sample count, so a reader that reports them has ignored the block's length.
  s.resize(34, 0);
  s.resize(size);
  return s;
}

// A comment block: vendor, a count, entries; lengths as given or true.
Bytes Comments(const std::vector<std::string>& entries, uint32_t count = UINT32_MAX, size_t badLengthAt = SIZE_MAX) {
  Bytes b;
  vlmtest::PutLE32(b, 4);
  vlmtest::PutBytes(b, "test");
  vlmtest::PutLE32(b, count == UINT32_MAX ? (uint32_t)entries.size() : count);
  for (size_t i = 0; i < entries.size(); ++i) {
    // The entry's bytes follow even a false length, so entries before badLengthAt stay readable.
    // The default matches no index.
    vlmtest::PutLE32(b, i == badLengthAt ? 0x7FFFFFF0u : (uint32_t)entries[i].size());
    vlmtest::PutBytes(b, entries[i]);
  }
  return b;
}

Bytes Flac(const std::function<void(Bytes&)>& blocks) {
  Bytes b = {'f', 'L', 'a', 'C'};
  blocks(b);
  b.insert(b.end(), 200, 0xAA);  // stands in for the audio frames
  return b;
}

struct Read {
  LONG frequency, samples;
  std::string title, artist;
};

Read ReadBytes(const Bytes& file) {
  vlm::AudioState s;
  vlm::MemoryBytes in(file.data(), file.size());
  vlm::ReadFlacMetadata(s, in);
  return {s.Frequency, s.Samples, s.infoTitle.ToUtf8(), s.infoArtist.ToUtf8()};
}

struct Case {
  const char* name;
  Bytes file;
  Read expected;
};

std::vector<Case> Cases() {
  const std::vector<std::string> tags = {"TITLE=Title", "ARTIST=Artist"};
  return {
      {"whole", Flac([&](Bytes& b) {
         PutBlock(b, 0, false, StreamInfo());
         PutBlock(b, 4, false, Comments(tags));
         PutBlock(b, 1, true, Bytes(64, 0));
       }),
       {44100, 88200, "Title", "Artist"}},
      {"block_length_past_the_end", Flac([&](Bytes& b) {
         PutBlock(b, 0, false, StreamInfo());
         // The header claims 16777215 bytes. The entries are really there, but none is expected,
         // while the values of STREAMINFO stay.
         PutBlock(b, 4, true, Comments(tags), 0xFFFFFF);
       }),
       {44100, 88200, "", ""}},
      {"comment_count_past_the_block", Flac([&](Bytes& b) {
         PutBlock(b, 0, false, StreamInfo());
         PutBlock(b, 4, true, Comments(tags, 1000000));
       }),
       {44100, 88200, "Title", "Artist"}},
      {"comment_length_past_the_block", Flac([&](Bytes& b) {
         PutBlock(b, 0, false, StreamInfo());
         PutBlock(b, 4, true, Comments(tags, UINT32_MAX, 1));
       }),
       {44100, 88200, "Title", ""}},
      {"vendor_length_past_the_block", Flac([&](Bytes& b) {
         PutBlock(b, 0, false, StreamInfo());
         Bytes c = Comments(tags);
         // Byte 3 is the high byte of the little-endian vendor length, so 4 becomes 0x7F000004 and
         // no entry can be located.
         c[3] = 0x7F;
         PutBlock(b, 4, true, c);
       }),
       {44100, 88200, "", ""}},
      {"short_stream_info", Flac([&](Bytes& b) {
         // The comment block behind is whole, yet its tags are expected to be missing too: a short
         // STREAMINFO ends the read.
         PutBlock(b, 0, false, StreamInfo(20));
         PutBlock(b, 4, true, Comments(tags));
       }),
       {0, 0, "", ""}},
      {"no_last_block_flag", Flac([&](Bytes& b) {
         PutBlock(b, 0, false, StreamInfo());
         // Without a last flag the filler comes next in the place of a header: AA would mean a
         // last block of type 42, then a length of 0xAAAAAA, past the end. The tags read before
         // remain, but the writer must refuse the file.
         PutBlock(b, 4, false, Comments(tags));
       }),
       {44100, 88200, "Title", "Artist"}},
  };
}

TEST(FlacMalformed, ReadEndsWithWhatWasReadBefore) {
  for (const Case& c : Cases()) {
    Read r = ReadBytes(c.file);
    EXPECT_EQ(r.frequency, c.expected.frequency) << c.name;
    EXPECT_EQ(r.samples, c.expected.samples) << c.name;
    EXPECT_EQ(r.title, c.expected.title) << c.name;
    EXPECT_EQ(r.artist, c.expected.artist) << c.name;
  }
}

TEST(FlacMalformed, OnlyWholeMetadataIsWritten) {
  vlmtest::TempDir dir;
  for (const Case& c : Cases()) {
    std::string path = dir.File(std::string(c.name) + ".flac");
    vlmtest::WriteFile(path, c.file);
    vlm::AudioState s;
    // The state is filled by hand and never read from the file, so a refusal has to come from the
    // writer's own look at the metadata.
    s.infoTitle.AssignWide(u"New");
    vlm::WriteOutcome outcome = vlmtest::WriteThroughTarget(vlm::WriteFlacFile, s, vlm::FileName{nullptr, path});
    if (std::string(c.name) == "whole") {
      EXPECT_TRUE(outcome.ok());
      EXPECT_EQ(ReadBytes(vlmtest::ReadFile(path)).title, "New");
    } else {
      EXPECT_EQ(outcome.status, vlm::WriteStatus::Refused) << c.name;
      EXPECT_EQ(vlmtest::ReadFile(path), c.file) << c.name;
    }
  }
}

TEST(FlacMalformed, ManyEmptyBlocksStayBounded) {
  Bytes b = {'f', 'L', 'a', 'C'};
  PutBlock(b, 0, false, StreamInfo());
  // Each of these takes only its 4 header bytes, 800000 in all, and the comments come after them.
  for (int i = 0; i < 200000; ++i) PutBlock(b, 1, false, {});
  PutBlock(b, 4, true, Comments({"TITLE=Late"}));
  Read r = ReadBytes(b);
  EXPECT_EQ(r.frequency, 44100);
  EXPECT_EQ(r.title, "");  // past the block limit: not taken as a whole stream
}

TEST(FlacMalformed, Id3v2TagsInFrontAreSkipped) {
  Bytes flac = Flac([&](Bytes& b) {
    PutBlock(b, 0, false, StreamInfo());
    PutBlock(b, 4, true, Comments({"TITLE=Behind"}));
  });
  // An ID3v2.4 tag with a footer, then an ID3v2.3 tag: both go.
  Bytes file = {'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 5, 1, 2, 3, 4, 5, '3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, 5};
  // Size bytes 0 0 1 0 carry seven bits each: 1 * 128 = 128, the count of zeros that follow. The
  // first tag's size of 5 leaves out its 10-byte header and 10-byte footer.
  Bytes second = {'I', 'D', '3', 3, 0, 0, 0, 0, 1, 0};
  second.insert(second.end(), 128, 0);
  file.insert(file.end(), second.begin(), second.end());
  file.insert(file.end(), flac.begin(), flac.end());
  EXPECT_EQ(ReadBytes(file).title, "Behind");
  // A size with a top bit set is no ID3v2 tag: no FLAC stream is found.
  file[6] = 0x80;
  EXPECT_EQ(ReadBytes(file).frequency, 0);
}

// A million empty ID3v2 tags (headers of no bytes) in front: all are passed
// over, the stream behind is read, and a write keeps them as they were.
TEST(FlacMalformed, AMillionEmptyId3v2TagsInFront) {
  Bytes flac = Flac([&](Bytes& b) {
    PutBlock(b, 0, false, StreamInfo());
    PutBlock(b, 4, false, Comments({"TITLE=Behind"}));
    PutBlock(b, 1, true, Bytes(64, 0));
  });
  const Bytes empty = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
  Bytes file;
  file.reserve(empty.size() * 1000000 + flac.size());
  for (int i = 0; i < 1000000; ++i) file.insert(file.end(), empty.begin(), empty.end());
  const size_t prefix = file.size();
  file.insert(file.end(), flac.begin(), flac.end());
  EXPECT_EQ(ReadBytes(file).title, "Behind");

  vlmtest::TempDir dir;
  std::string path = dir.File("behind.flac");
  vlmtest::WriteFile(path, file);
  vlm::AudioState s;
  s.infoTitle.AssignWide(u"New");
  EXPECT_TRUE(vlmtest::WriteThroughTarget(vlm::WriteFlacFile, s, vlm::FileName{nullptr, path}).ok());
  Bytes written = vlmtest::ReadFile(path);
  EXPECT_EQ(ReadBytes(written).title, "New");
  // Comparing the prefix reads 10000000 bytes from written, so a shorter file has to stop the test
  // here.
  ASSERT_GE(written.size(), prefix);
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + (long)prefix, written.begin()));
}

}  // namespace
