// The new movie box around a new ilst: chunk offsets behind the old box move
// by the change of its size, those before it stay, a table whose offsets pass
// 32 bits becomes co64, missing udta and meta boxes are made, and a box whose
// size ran to the end of its parent gets the size it has.
#include <gtest/gtest.h>

#include "mp4/moov_edit.h"
#include "mp4/mp4_box.h"
#include "mp4/mp4_box_builder.h"
#include "mp4/mp4_track.h"

namespace {

using vlmtest::Box;
using vlmtest::Bytes;
using vlmtest::Join;

Bytes Stco(std::initializer_list<uint32_t> offsets) {
  Bytes b;
  vlmtest::PutBE32(b, (uint32_t)offsets.size());
  for (uint32_t o : offsets) vlmtest::PutBE32(b, o);
  return vlmtest::FullBox("stco", 0, b);
}

// The chunk offsets of the first track of a movie box, and whether they are 64-bit.
std::pair<std::vector<uint64_t>, bool> OffsetsOf(const Bytes& moov) {
  vlm::MemoryBytes bytes(moov);
  vlm::BoxWalk top(bytes, vlm::WholeFile(bytes));
  vlm::Mp4Box root = *top.Next();
  std::optional<vlm::Mp4Box> stbl = vlm::FindPath(
      bytes, root, {vlm::BoxType("trak"), vlm::BoxType("mdia"), vlm::BoxType("minf"), vlm::BoxType("stbl")});
  EXPECT_TRUE(stbl);
  if (!stbl) return {};
  bool wide = false;
  std::optional<vlm::Mp4Box> table = vlm::FindChild(bytes, *stbl, vlm::BoxType("stco"));
  if (!table) {
    table = vlm::FindChild(bytes, *stbl, vlm::BoxType("co64"));
    wide = true;
  }
  EXPECT_TRUE(table);
  if (!table) return {};
  std::vector<uint8_t> body = *vlm::ReadBody(bytes, *table, 1 << 20);
  std::vector<uint64_t> offsets;
  for (size_t at = 8; at + (wide ? 8 : 4) <= body.size(); at += wide ? 8 : 4) {
    uint64_t v = 0;
    for (size_t i = 0; i < (wide ? 8u : 4u); ++i) v = v << 8 | body[at + i];
    offsets.push_back(v);
  }
  return {offsets, wide};
}

Bytes Moov(const Bytes& stco, const Bytes& udta) {
  return Box("moov", Join({vlmtest::AudioTrak(vlmtest::Mdhd(44100, 44100), Join({vlmtest::Stsz(100, 2), stco})), udta}));
}

TEST(MoovEdit, OffsetsBehindTheBoxMoveAndPass32BitsAsCo64) {
  const Bytes ilst = Box("ilst", vlmtest::TextItem("\xA9" "nam", "Title"));
  const struct {
    const char* name;
    uint64_t at;  // where the old box lies
    Bytes udta;
    std::vector<uint32_t> offsets;
    bool wide;
  } cases[] = {
      {"before_the_media", 32, {}, {4000, 5000}, false},
      {"after_the_media", 900000, Box("udta", {}), {4000, 5000}, false},
      // A box whose size says "to the end" keeps its end when a box is added behind it.
      {"udta_ending_in_a_box_to_its_end", 32, Box("udta", Bytes{0, 0, 0, 0, 'X', 't', 'r', 'a', 1, 2, 3}),
       {4000, 5000}, false},
      {"past_32_bits", 32, Box("udta", vlmtest::Meta(vlmtest::TextItem("\xA9" "nam", "Old"))), {4000, 0xFFFFFFF0u}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes stco = c.offsets.size() == 2 ? Stco({c.offsets[0], c.offsets[1]}) : Bytes();
    Bytes old = Moov(stco, c.udta);
    std::optional<std::vector<uint8_t>> rebuilt = vlm::RebuildMoov(old, {c.at, old.size()}, ilst, 100);
    ASSERT_TRUE(rebuilt);
    const int64_t delta = (int64_t)rebuilt->size() - (int64_t)old.size();
    auto [offsets, wide] = OffsetsOf(*rebuilt);
    EXPECT_EQ(wide, c.wide);
    ASSERT_EQ(offsets.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      uint64_t was = c.offsets[i];
      EXPECT_EQ(offsets[i], was >= c.at + old.size() ? was + (uint64_t)delta : was);
    }
    // The tags are where a reader looks for them, followed by the padding.
    vlm::MemoryBytes bytes(*rebuilt);
    std::optional<vlm::Mp4Box> found = vlm::FindIlst(bytes);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size, ilst.size());
    std::optional<vlm::IlstRoom> room = vlm::RoomOfIlst(*rebuilt);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->size, ilst.size() + 100);
  }
}

// A tfhd's base offset and a tfra's moof offsets behind the movie box move with it.
TEST(MoovEdit, FragmentOffsetsMove) {
  Bytes tfhd;
  vlmtest::PutBE32(tfhd, 7);
  vlmtest::PutBE64(tfhd, 5000);
  Bytes moof = Box("moof", Box("traf", vlmtest::FullBox("tfhd", 0x000001, tfhd)));
  ASSERT_TRUE(vlm::ShiftFragmentOffsets(moof, 4000, 24));
  EXPECT_EQ(moof[moof.size() - 1], (5024 & 0xFF));
  Bytes tfra;
  vlmtest::PutBE32(tfra, 7);
  vlmtest::PutBE32(tfra, 0);  // one byte each for the traf, trun and sample numbers
  vlmtest::PutBE32(tfra, 2);
  for (uint32_t moofAt : {3000u, 6000u}) {
    vlmtest::PutBE32(tfra, 0);
    vlmtest::PutBE32(tfra, moofAt);
    tfra.insert(tfra.end(), {1, 1, 1});
  }
  Bytes mfra = Box("mfra", vlmtest::FullBox("tfra", 0, tfra));
  ASSERT_TRUE(vlm::ShiftFragmentOffsets(mfra, 4000, 24));
  EXPECT_EQ((mfra[8 + 8 + 16 + 4 + 2] << 8 | mfra[8 + 8 + 16 + 4 + 3]), 3000);
  EXPECT_EQ((mfra[8 + 8 + 16 + 11 + 4 + 2] << 8 | mfra[8 + 8 + 16 + 11 + 4 + 3]), 6024);
  // A count past the box is refused, not followed.
  Bytes bad = Box("mfra", vlmtest::FullBox("tfra", 0, Bytes{0, 0, 0, 7, 0, 0, 0, 0, 0xFF, 0, 0, 0}));
  EXPECT_FALSE(vlm::ShiftFragmentOffsets(bad, 0, 24));
}

}  // namespace
