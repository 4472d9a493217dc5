// MP4 files made byte by byte: the box forms writers use (64-bit sizes, a
// last box of size 0, moov behind mdat, QuickTime's meta without version),
// the numbered genre, and hostile ones (sizes past the end, boxes smaller
// than their header, deep nests, a great many boxes). The read keeps what it
// found and stays bounded.
#include <gtest/gtest.h>

#include "mp4/mp4_box_builder.h"
#include "mp4/mp4_format.h"
#include "state/audio_state.h"

namespace {

using vlmtest::Box;
using vlmtest::Bytes;
using vlmtest::Join;
using vlmtest::TextItem;

struct Read {
  bool mp4;
  LONG frequency, samples, duration, bitrate;
  std::string title, genre;
  bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Read& r) {
  return os << (r.mp4 ? "mp4 " : "not mp4 ") << r.frequency << " Hz, " << r.samples << " samples, " << r.duration
            << " ms, " << r.bitrate << " bit/s, '" << r.title << "', '" << r.genre << "'";
}

Read ReadBytes(const Bytes& file) {
  vlm::AudioState s;
  bool mp4 = vlm::ReadMp4Metadata(s, vlm::MemoryBytes(file));
  return {mp4, s.Frequency, s.Samples, s.Duration, s.Bitrate, s.infoTitle.ToUtf8(), s.infoGenreS.ToUtf8()};
}

const Bytes kTitle = TextItem("\xA9" "nam", "Name");
const Read kWhole = {true, 44100, 44100, 1000, 128000, "Name", ""};
const Read kNotMp4 = {false, 0, 0, 0, 0, "", ""};

// The moov box of the small file: between its ftyp (24 bytes) and its mdat.
Bytes SmallMoov() {
  Bytes small = vlmtest::SmallMp4(kTitle);
  return Bytes(small.begin() + 24, small.end() - 4308);
}

Bytes Nest(int depth) {
  Bytes inner = Box("free", {});
  for (int i = 0; i < depth; ++i) inner = Box(i % 2 ? "udta" : "meta", inner);
  return inner;
}

TEST(Mp4Malformed, ReadsWhatTheBoxesHold) {
  Bytes whole = vlmtest::SmallMp4(kTitle);
  Bytes moov = SmallMoov();
  Bytes mdat = Box("mdat", Bytes(4300, 0));
  Bytes sizeZeroMdat = mdat;
  sizeZeroMdat[0] = sizeZeroMdat[1] = sizeZeroMdat[2] = sizeZeroMdat[3] = 0;
  Bytes cutMoov = Join({vlmtest::Ftyp(), Bytes(moov.begin(), moov.begin() + moov.size() / 2)});
  Bytes tiny = whole;
  tiny[24] = tiny[25] = tiny[26] = 0;
  tiny[27] = 4;  // moov's size smaller than its header
  Bytes gnre = vlmtest::SmallMp4(Join({kTitle, vlmtest::DataItem("gnre", 0, {0, 18})}));
  Bytes many;
  const Bytes free = Box("free", {});
  for (int i = 0; i < 1000000; ++i) many.insert(many.end(), free.begin(), free.end());
  const struct {
    const char* name;
    Bytes file;
    Read expected;
  } cases[] = {
      {"whole", whole, kWhole},
      {"moov_behind_mdat", Join({vlmtest::Ftyp(), mdat, moov}), kWhole},
      {"large_sizes", Join({vlmtest::Ftyp(), vlmtest::LargeBox("mdat", Bytes(4300, 0)), moov}), kWhole},
      {"last_box_to_the_end", Join({vlmtest::Ftyp(), moov, sizeZeroMdat}), kWhole},
      {"moov_first", Join({moov, mdat}), kWhole},
      {"no_moov", Join({vlmtest::Ftyp(), mdat}), kNotMp4},
      {"not_a_box_first", Join({Box("RIFF", Bytes(8, 0)), moov}), kNotMp4},
      {"moov_cut_short", cutMoov, {true, 44100, 44100, 1000, 0, "", ""}},
      {"moov_smaller_than_its_header", tiny, kNotMp4},
      {"numbered_genre", gnre, {true, 44100, 44100, 1000, 128000, "Name", "Rock"}},
      {"deep_nest", Join({vlmtest::Ftyp(), moov, Nest(100000)}), kWhole},
      {"a_million_boxes_before_moov", Join({vlmtest::Ftyp(), many, moov}), kNotMp4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadBytes(c.file), c.expected);
  }
}

// Sizes past the end, boxes shorter than their fields, counts larger than
// their tables: no read past the bytes (ASan) and no answer made of them.
TEST(Mp4Malformed, EveryCutOfAFileReadsWithinItsBytes) {
  Bytes whole = vlmtest::SmallMp4(Join({kTitle, vlmtest::DataItem("trkn", 0, {0, 0, 0, 3, 0, 9, 0, 0})}),
                                  vlmtest::FullBox("chpl", 0x01000000, Bytes{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 'A', 'b'}));
  for (size_t cut = 0; cut < whole.size() - 4300; ++cut) {
    Bytes part(whole.begin(), whole.begin() + cut);
    ReadBytes(part);
    Bytes garbled = whole;
    garbled[cut] ^= 0xFF;
    ReadBytes(garbled);
  }
  vlm::AudioState s;
  ASSERT_TRUE(vlm::ReadMp4Metadata(s, vlm::MemoryBytes(whole)));
  EXPECT_EQ(s.infoTrack, 3);
  ASSERT_EQ(s.cues.count(), 1);
  EXPECT_EQ(s.cues.head()->label.view(), u"Ab");
}

}  // namespace
