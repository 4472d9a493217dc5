// Page checksums and header pages built without libogg, checked by libogg.
#include <gtest/gtest.h>

#include <vector>

#include "ogg/ogg_crc.h"
#include "ogg/ogg_page.h"
#include "ogg/ogg_test_util.h"

namespace vlm {
namespace {

using vlmtest::OggBytes;

// A page of the given body size made by libogg, with its checksum.
OggBytes LibOggPage(size_t bodySize, uint32_t sequence) {
  OggBytes body(bodySize);
  for (size_t i = 0; i < bodySize; ++i) body[i] = (uint8_t)(i * 131 + 7);
  return vlmtest::OnePacketPage(77, sequence, body, 1234, false, false);
}

TEST(OggCrc, MatchesLibOggAndFollowsASequenceChange) {
  for (size_t body : {0u, 1u, 7u, 8u, 9u, 254u, 255u, 4096u, 65024u}) {
    OggBytes page = LibOggPage(body, 5);
    ASSERT_FALSE(page.empty());
    EXPECT_TRUE(OggPageChecksumHolds(page)) << body;
    uint32_t stored = ReadLE32(&page[kOggChecksumOffset]);
    for (uint32_t moved : {6u, 4u, 0xFFFFFFFFu, 0x12345678u}) {
      OggBytes expected = LibOggPage(body, moved);
      EXPECT_EQ(OggCrcAfterFieldChange(stored, page.size(), kOggSequenceOffset, 5, moved),
                ReadLE32(&expected[kOggChecksumOffset]))
          << body << " " << moved;
    }
  }
}

TEST(OggCrc, FollowsAFieldChangeFarFromTheEnd) {
  // Up to a page's largest size and past it, where the change is carried through more zeros.
  for (size_t size : {30u, 65557u, 65558u, 300000u}) {  // 65535 and 65536 bytes after the field
    OggBytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = (uint8_t)(i * 167 + 3);
    uint32_t before = OggCrc(bytes.data(), size);
    uint32_t old = ReadLE32(&bytes[kOggSequenceOffset]);
    WriteLE32(&bytes[kOggSequenceOffset], 0xCAFEF00Du);
    EXPECT_EQ(OggCrcAfterFieldChange(before, size, kOggSequenceOffset, old, 0xCAFEF00Du), OggCrc(bytes.data(), size))
        << size;
  }
}

// The checksum by its definition, a bit at a time.
uint32_t CrcBitByBit(const uint8_t* p, size_t size, uint32_t crc) {
  for (size_t i = 0; i < size; ++i) {
    crc ^= (uint32_t)p[i] << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// Every length around the block sizes of the fast paths, from every
// alignment, and continued from a running value, as a page is checked in
// pieces.
TEST(OggCrc, GivesTheDefinedChecksumForEveryLengthAndAlignment) {
  std::vector<uint8_t> bytes(1000);
  uint32_t seed = 12345;
  for (uint8_t& b : bytes) b = (uint8_t)((seed = seed * 1103515245u + 12345u) >> 16);
  for (size_t from = 0; from < 16; ++from)
    for (size_t size = 0; from + size <= 400; ++size)
      for (uint32_t running : {0u, 0xFFFFFFFFu, 0x8000001Du})
        ASSERT_EQ(OggCrc(bytes.data() + from, size, running), CrcBitByBit(bytes.data() + from, size, running))
            << from << " " << size << " " << running;
  EXPECT_EQ(OggCrc(bytes.data(), bytes.size()), CrcBitByBit(bytes.data(), bytes.size(), 0));
}

TEST(OggPageHeader, ReadsTheFieldsAndRefusesWhatIsNoPage) {
  OggBytes page = LibOggPage(600, 9);
  std::optional<OggPageHeader> h = ParseOggPageHeader(page);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->serial, 77u);
  EXPECT_EQ(h->sequence, 9u);
  EXPECT_EQ(h->granule, 1234);
  EXPECT_EQ(h->size(), page.size());
  OggBytes version = page;
  version[4] = 1;
  OggBytes cut(page.begin(), page.begin() + 28);
  OggBytes capture = page;
  capture[0] = 'o';
  for (const OggBytes& bad : {version, cut, capture, OggBytes{}}) EXPECT_FALSE(ParseOggPageHeader(bad));
}

// Header pages as libogg reads them back: the same packets, in sequence.
TEST(BuildHeaderPages, LibOggReadsThePacketsBack) {
  struct Case {
    std::vector<size_t> sizes;
    size_t otherPages;
  };
  const Case cases[] = {{{30, 100, 3000}, 0}, {{30, 255, 510}, 0},       {{30, 70000, 3000}, 0},
                        {{30, 100, 3000}, 3}, {{30, 70000, 3000}, 2},   {{58, 0, 10}, 1}};
  for (const Case& c : cases) {
    std::vector<std::vector<uint8_t>> packets;
    for (size_t i = 0; i < c.sizes.size(); ++i) packets.emplace_back(c.sizes[i], (uint8_t)(i + 1));
    std::optional<std::vector<uint8_t>> pages = BuildHeaderPages(0xabc, 0, packets, c.otherPages);
    ASSERT_TRUE(pages);
    std::vector<size_t> sizes(c.sizes.begin(), c.sizes.end());
    EXPECT_EQ(pages->size(), HeaderPagesSize(sizes, c.otherPages));
    std::vector<vlmtest::OggPageInfo> split = vlmtest::SplitPages(*pages);
    if (c.otherPages) {
      EXPECT_EQ(split.size(), 1 + c.otherPages);
    }
    for (size_t i = 0; i < split.size(); ++i) {
      std::optional<OggPageHeader> h = ParseOggPageHeader(split[i].bytes);
      ASSERT_TRUE(h);
      EXPECT_EQ(h->sequence, i);
      EXPECT_EQ(split[i].bos, i == 0);
      EXPECT_EQ(split[i].granule, split[i].packetsEnding ? 0 : -1);
    }
    std::vector<vlmtest::VorbisPacket> back = vlmtest::PacketsOf(*pages, 0xabc);
    ASSERT_EQ(back.size(), packets.size());
    for (size_t i = 0; i < packets.size(); ++i) EXPECT_EQ(back[i].bytes, packets[i]);
  }
  // More pages than segments, or more segments than the pages hold.
  std::vector<std::vector<uint8_t>> small = {std::vector<uint8_t>(30), std::vector<uint8_t>(10)};
  EXPECT_FALSE(BuildHeaderPages(1, 0, small, 2));
  std::vector<std::vector<uint8_t>> big = {std::vector<uint8_t>(30), std::vector<uint8_t>(255 * 255)};
  EXPECT_FALSE(BuildHeaderPages(1, 0, big, 1));
}

}  // namespace
}  // namespace vlm
