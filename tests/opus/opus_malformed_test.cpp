// Hostile Ogg Opus streams: identification headers this reader may not take,
// a comment list past its packet, a last page without a granule position,
// junk where the last page should be. The read ends with what it had.
#include <gtest/gtest.h>

#include "opus/opus_format.h"
#include "opus/opus_stream_builder.h"
#include "state/audio_state.h"

namespace {

using vlmtest::Bytes;
using vlmtest::OpusHeadPacket;
using vlmtest::OpusStream;
using vlmtest::OpusTagsPacket;

// What one read gave, as plain values, so that a case compares all of it at once with the
// defaulted ==. The stream operator below lets gtest print both sides when they differ.
struct Read {
  bool opus;
  LONG samples, channels;
  std::string title, artist;
  bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Read& r) {
  return os << (r.opus ? "opus " : "not opus ") << r.samples << " samples, " << r.channels << " channels, '"
            << r.title << "', '" << r.artist << "'";
}

Read ReadBytes(const Bytes& file) {
  vlm::AudioState s;
  bool opus = vlm::ReadOpusMetadata(s, vlm::MemoryBytes(file.data(), file.size()));
  return {opus, s.Samples, s.Channels, s.infoTitle.ToUtf8(), s.infoArtist.ToUtf8()};
}

const std::vector<std::string> kTags = {"TITLE=Title", "ARTIST=Artist"};
// The last granule position less the pre-skip gives the length: 48312 - 312 = 48000 samples, the
// number most expectations below rest on.
const std::vector<vlmtest::AudioPacket> kAudio = {{100, 960}, {100, 1920}, {100, 48312}};

TEST(OpusMalformed, ReadEndsWithWhatWasRead) {
  Bytes junkTail = OpusStream(5, OpusHeadPacket(1, 2, 312), OpusTagsPacket(kTags), kAudio);
  for (int i = 0; i < 20000; ++i) vlmtest::PutBytes(junkTail, "OggS");
  // Capture patterns a page could begin with, each with a wrong checksum:
  // the search gives up past its ceiling and the read keeps the last page.
  Bytes bombTail = OpusStream(5, OpusHeadPacket(1, 2, 312), OpusTagsPacket(kTags), kAudio);
  const uint8_t kCapture[6] = {'O', 'g', 'g', 'S', 0, 0};
  while (bombTail.size() < (8u << 20)) bombTail.insert(bombTail.end(), kCapture, kCapture + sizeof kCapture);
  const struct {
    const char* name;
    Bytes file;
    Read expected;
  } cases[] = {
      {"whole", OpusStream(5, OpusHeadPacket(1, 2, 312), OpusTagsPacket(kTags), kAudio),
       {true, 48000, 2, "Title", "Artist"}},
      {"version_16", OpusStream(5, OpusHeadPacket(16, 2, 312), OpusTagsPacket(kTags), kAudio), {false, 0, 0, "", ""}},
      {"version_15", OpusStream(5, OpusHeadPacket(15, 2, 312), OpusTagsPacket(kTags), kAudio),
       {true, 48000, 2, "Title", "Artist"}},
      {"no_channels", OpusStream(5, OpusHeadPacket(1, 0, 312), OpusTagsPacket(kTags), kAudio), {false, 0, 0, "", ""}},
      {"comment_count_past_the_packet",
       OpusStream(5, OpusHeadPacket(1, 2, 312), OpusTagsPacket(kTags, 0xFFFFFFF0u), kAudio),
       {true, 48000, 2, "Title", "Artist"}},
      {"last_page_without_granule",
       OpusStream(5, OpusHeadPacket(1, 1, 312), OpusTagsPacket(kTags), {{100, 960}, {100, 48312}, {100, -1}}),
       {true, 48000, 1, "Title", "Artist"}},
      {"every_audio_page_without_granule",
       OpusStream(5, OpusHeadPacket(1, 1, 312), OpusTagsPacket(kTags), {{100, -1}, {100, -1}}),
       {true, 0, 1, "Title", "Artist"}},
      {"pre_skip_past_the_end", OpusStream(5, OpusHeadPacket(1, 2, 60000), OpusTagsPacket(kTags), kAudio),
       {true, 0, 2, "Title", "Artist"}},
      {"junk_after_the_last_page", junkTail, {true, 48000, 2, "Title", "Artist"}},
      {"false_pages_after_the_last_page", bombTail, {true, 48000, 2, "Title", "Artist"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadBytes(c.file), c.expected) << c.name;
}

// One sample behind 6000 bytes: the rate is held at the field's top, and
// the description rounds it to kilobits without overflowing.
TEST(OpusMalformed, ASaturatedBitrateIsDescribedInKilobits) {
  vlm::AudioState s;
  Bytes file = OpusStream(5, OpusHeadPacket(1, 2, 312), OpusTagsPacket(kTags), {{6000, 313}});
  ASSERT_TRUE(vlm::ReadOpusMetadata(s, vlm::MemoryBytes(file)));
  EXPECT_EQ(s.Samples, 1);
  EXPECT_EQ(s.Bitrate, 2147483647);
  EXPECT_NE(std::string(s.FormatString).find("; 2147484 Kbps; "), std::string::npos) << s.FormatString;
}

TEST(OpusMalformed, CutShortReadsThePartsBeforeTheCut) {
  Bytes whole = OpusStream(5, OpusHeadPacket(1, 2, 312), OpusTagsPacket(kTags), kAudio);
  // Tries every proper prefix, from the empty file to one byte short of the whole. A cut may lower
  // the sample count but never raise it, and a stream accepted as Opus must already have its
  // channels from the head.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    Read r = ReadBytes(Bytes(whole.begin(), whole.begin() + (long)cut));
    EXPECT_LE(r.samples, 48000) << cut;
    if (r.opus) {
      EXPECT_EQ(r.channels, 2) << cut;
    }
  }
}

TEST(OpusMalformed, FirstStreamMustBeOpus) {
  // The first page carries the start of a Vorbis identification header. The good Opus stream
  // appended below must not rescue the file, since the first stream decides.
  Bytes file = OpusStream(9, Bytes{'\x01', 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0}, OpusTagsPacket(kTags), kAudio);
  Bytes opus = OpusStream(5, OpusHeadPacket(1, 2, 312), OpusTagsPacket(kTags), kAudio);
  file.insert(file.end(), opus.begin(), opus.end());
  EXPECT_FALSE(ReadBytes(file).opus);
  // Bytes before the first page are no Ogg stream.
  Bytes shifted = {0};
  shifted.insert(shifted.end(), opus.begin(), opus.end());
  EXPECT_FALSE(ReadBytes(shifted).opus);
}

TEST(OpusChained, LinksAreSummed) {
  Bytes file = OpusStream(5, OpusHeadPacket(1, 2, 312), OpusTagsPacket(kTags), kAudio);
  // Each link loses its own pre-skip: 9700 - 100 = 9600 here, on top of 48000. The other serial,
  // channel count and title make it visible if the second link's values replace the first's.
  Bytes second = OpusStream(6, OpusHeadPacket(1, 1, 100), OpusTagsPacket({"TITLE=Second"}), {{50, 9700}});
  file.insert(file.end(), second.begin(), second.end());
  Read r = ReadBytes(file);
  EXPECT_EQ(r.samples, 48000 + 9600);
  EXPECT_EQ(r.title, "Title");  // the first link's tags and layout
  EXPECT_EQ(r.channels, 2);
}

}  // namespace
