/*
 * Reads, checks and writes Ogg pages as byte runs in memory, without file access. BuildHeaderPages
 * turns packets into pages: Lace makes the segment tables, PutHeader writes a header with a zero
 * checksum, and the real checksum is patched in once the body follows. HeaderPagesSize works out
 * the same byte count from sizes alone, so its page arithmetic must stay in step with
 * BuildHeaderPages. No state is kept between calls.
 */
#include "ogg/ogg_page.h"

#include <cstring>

#include "ogg/ogg_crc.h"

namespace vlm {
namespace {

constexpr size_t kMaxSegments = 255;

// The segment count goes into one byte, so lacing must hold at most 255 values; BuildHeaderPages
// sees to that before calling.
void PutHeader(std::vector<uint8_t>& out, uint8_t flags, int64_t granule, uint32_t serial, uint32_t sequence,
               const std::vector<uint8_t>& lacing) {
  const uint8_t start[6] = {'O', 'g', 'g', 'S', 0, flags};
  out.insert(out.end(), start, start + 6);
  for (int i = 0; i < 8; ++i) out.push_back((uint8_t)((uint64_t)granule >> (8 * i)));
  uint8_t fields[12];
  WriteLE32(fields, serial);
  WriteLE32(fields + 4, sequence);
  WriteLE32(fields + 8, 0);  // the checksum, once the page is whole
  out.insert(out.end(), fields, fields + 12);
  out.push_back((uint8_t)lacing.size());
  out.insert(out.end(), lacing.begin(), lacing.end());
}

// One packet's lacing values.
void Lace(std::vector<uint8_t>& lacing, size_t size) {
  // A value below 255 ends the packet, so a multiple of 255 needs a closing zero: 510 bytes give
  // 255, 255, 0, and an empty packet a single 0.
  lacing.insert(lacing.end(), size / 255, 255);
  lacing.push_back((uint8_t)(size % 255));
}

}  // namespace

uint32_t ReadLE32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void WriteLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(v >> (8 * i));
}

std::optional<OggPageHeader> ParseOggPageHeader(std::span<const uint8_t> b) {
  if (b.size() < kOggPageHeaderSize || std::memcmp(b.data(), "OggS", 4) != 0 || b[4] != 0) return std::nullopt;
  size_t segments = b[26];
  if (b.size() < kOggPageHeaderSize + segments) return std::nullopt;
  OggPageHeader h;
  h.flags = b[5];
  uint64_t granule = 0;
  for (int i = 7; i >= 0; --i) granule = granule << 8 | b[6 + (size_t)i];
  h.granule = (int64_t)granule;
  h.serial = ReadLE32(&b[14]);
  h.sequence = ReadLE32(&b[kOggSequenceOffset]);
  h.checksum = ReadLE32(&b[kOggChecksumOffset]);
  // A view into b, so the caller's bytes must outlive the returned header.
  h.lacing = b.subspan(kOggPageHeaderSize, segments);
  h.headerSize = kOggPageHeaderSize + segments;
  for (uint8_t v : h.lacing) h.bodySize += v;
  return h;
}

bool OggPageChecksumHolds(std::span<const uint8_t> page) {
  if (page.size() < kOggPageHeaderSize) return false;
  static const uint8_t zeros[4] = {};
  // The checksum is defined over the page with its own field zeroed; feeding four zeros in its
  // place leaves the caller's bytes untouched.
  uint32_t crc = OggCrc(page.data(), kOggChecksumOffset);
  crc = OggCrc(zeros, 4, crc);
  crc = OggCrc(page.data() + kOggChecksumOffset + 4, page.size() - kOggChecksumOffset - 4, crc);
  return crc == ReadLE32(page.data() + kOggChecksumOffset);
}

size_t HeaderPagesSize(const std::vector<size_t>& sizes, size_t otherPages) {
  if (sizes.empty()) return 0;
  size_t total = kOggPageHeaderSize + SegmentsOf(sizes[0]) + sizes[0];
  size_t segments = 0, bytes = 0;
  for (size_t i = 1; i < sizes.size(); ++i) {
    segments += SegmentsOf(sizes[i]);
    bytes += sizes[i];
  }
  // For sizes 30, 100 and 4000 with otherPages 0: 58 bytes for the first page, then 17 segments on
  // one page, 27 + 17 + 4100, making 4202 in all.
  size_t pages = otherPages ? otherPages : (segments + kMaxSegments - 1) / kMaxSegments;
  return total + pages * kOggPageHeaderSize + segments + bytes;
}

std::optional<std::vector<uint8_t>> BuildHeaderPages(uint32_t serial, uint32_t firstSequence,
                                                     const std::vector<std::vector<uint8_t>>& packets,
                                                     size_t otherPages) {
  if (packets.empty() || SegmentsOf(packets[0].size()) > kMaxSegments) return std::nullopt;
  std::vector<uint8_t> lacing;
  for (size_t i = 1; i < packets.size(); ++i) Lace(lacing, packets[i].size());
  size_t pages = otherPages ? otherPages : (lacing.size() + kMaxSegments - 1) / kMaxSegments;
  // Fewer segments than pages could leave a page empty or make the subtraction for count below
  // wrap around.
  if (lacing.size() > pages * kMaxSegments || lacing.size() < pages) return std::nullopt;

  std::vector<uint8_t> out;
  auto finishPage = [&](size_t start) {
    uint8_t* page = out.data() + start;
    WriteLE32(page + kOggChecksumOffset, OggCrc(page, out.size() - start));
  };
  std::vector<uint8_t> first;
  Lace(first, packets[0].size());
  PutHeader(out, firstSequence == 0 ? kOggFirstPage : 0, 0, serial, firstSequence, first);
  out.insert(out.end(), packets[0].begin(), packets[0].end());
  finishPage(0);

  // The bytes of the other packets in order; segment k covers lacing[k] of them.
  size_t packet = 1, inPacket = 0, segment = 0;
  for (size_t p = 0; p < pages; ++p) {
    // 300 segments on two pages go 255 and 45; 3 segments on three pages go one to each.
    size_t count = lacing.size() - segment - (pages - p - 1);  // leave one for every later page
    if (count > kMaxSegments) count = kMaxSegments;
    std::vector<uint8_t> table(lacing.begin() + (long)segment, lacing.begin() + (long)(segment + count));
    bool continued = inPacket > 0;
    bool anyEnds = false;
    // A page on which no packet ends carries granule position -1 instead of 0, as Ogg requires.
    for (uint8_t v : table) anyEnds = anyEnds || v < 255;
    size_t start = out.size();
    PutHeader(out, continued ? kOggContinued : 0, anyEnds ? 0 : -1, serial, firstSequence + 1 + (uint32_t)p, table);
    for (uint8_t v : table) {
      out.insert(out.end(), packets[packet].begin() + (long)inPacket, packets[packet].begin() + (long)(inPacket + v));
      inPacket += v;
      if (v < 255) {
        ++packet;
        inPacket = 0;
      }
    }
    segment += count;
    finishPage(start);
  }
  return out;
}

}  // namespace vlm
