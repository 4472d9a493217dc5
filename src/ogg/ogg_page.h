// Ogg pages as bytes (RFC 3533): reading a page header in place and building
// pages from whole packets. libogg does the same for streams of packets; this
// is for the few pages a tag writer rewrites and the many it only renumbers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vlm {

constexpr size_t kOggPageHeaderSize = 27;
constexpr size_t kOggSequenceOffset = 18;
constexpr size_t kOggChecksumOffset = 22;
constexpr uint8_t kOggContinued = 1, kOggFirstPage = 2, kOggLastPage = 4;

struct OggPageHeader {
  uint8_t flags = 0;
  int64_t granule = 0;
  uint32_t serial = 0;
  uint32_t sequence = 0;
  uint32_t checksum = 0;
  std::span<const uint8_t> lacing;  // the segment table, inside the bytes given
  size_t headerSize = 0;            // 27 and the segment table
  size_t bodySize = 0;
  size_t size() const { return headerSize + bodySize; }
};

// The header of the page at the start of the bytes: nothing unless they begin
// with "OggS", version 0, and hold the whole segment table. The body may
// still lie beyond the bytes given.
std::optional<OggPageHeader> ParseOggPageHeader(std::span<const uint8_t> bytes);

// Whether the page's stored checksum is right (the page must be whole).
bool OggPageChecksumHolds(std::span<const uint8_t> page);

uint32_t ReadLE32(const uint8_t* p);
void WriteLE32(uint8_t* p, uint32_t v);

// Pages of one logical stream holding whole packets with granule position 0
// (header packets): the first packet alone on its page, flagged as the
// stream's first when firstSequence is 0; the others spread over
// otherPages pages, as full as a page goes (255 segments) but leaving at
// least one segment for each page. otherPages 0 takes as many as needed.
// Nothing when a packet does not fit: the first one on a page of its own, or
// the rest in the pages asked for.
std::optional<std::vector<uint8_t>> BuildHeaderPages(uint32_t serial, uint32_t firstSequence,
                                                     const std::vector<std::vector<uint8_t>>& packets,
                                                     size_t otherPages);

// The byte count of BuildHeaderPages' pages for packets of these sizes.
size_t HeaderPagesSize(const std::vector<size_t>& packetSizes, size_t otherPages);

// Segments a packet of this size takes in a segment table.
inline size_t SegmentsOf(size_t packetSize) { return packetSize / 255 + 1; }

}  // namespace vlm
