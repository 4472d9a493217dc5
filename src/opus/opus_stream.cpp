#include "opus/opus_stream.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "ogg/ogg_page_scanner.h"
#include "ogg/ogg_stream.h"

namespace vlm {
namespace {

// Pages of other streams among the header pages, and a comment packet, past
// these sizes end the search: memory stays bounded whatever the file holds.
constexpr uint64_t kMaxOtherPages = 4u << 20;
constexpr long kMaxPacket = 64l << 20;
// The first look from the end takes in at least one page of the largest size.
constexpr uint64_t kFirstTailWindow = 128 * 1024;
constexpr size_t kMaxLinks = 1 << 16;

// Pages one after another: the first page that starts at or after from, and
// from moved past it; false when no page is left.
bool NextPage(OggPageScanner& pages, uint64_t& from, ogg_page& page, uint64_t& at) {
  if (pages.Next(from, UINT64_MAX, page, at) != OggPageScanner::Result::Page) return false;
  from = at + (uint64_t)(page.header_len + page.body_len);
  return true;
}

bool NextPage(OggPageScanner& pages, uint64_t& from, ogg_page& page) {
  uint64_t at = 0;
  return NextPage(pages, from, page, at);
}

std::span<const uint8_t> PacketBytes(const ogg_packet& p) { return {p.packet, (size_t)p.bytes}; }

// The OpusHead of a page that begins a stream: the page holds only that packet.
bool PageHead(const ogg_page& page, OpusHead& head) {
  return ogg_page_bos(&page) && ParseOpusHead({page.body, (size_t)page.body_len}, head);
}

// Whether the first page's header lets its first packet be an OpusHead: a
// look at the first bytes that spares reading the page of every other Ogg
// file (Vorbis files come here first, being named ".ogg" too). A page that
// continues a packet has its first packet further in; it is left to the
// full look.
bool MayBeginOpusStream(const ByteSource& in) {
  uint8_t p[27 + 255 + 8];
  size_t got = in.ReadAt(0, p, sizeof p);
  if (got < 27 || std::memcmp(p, "OggS", 4) != 0) return false;
  if (p[5] & 0x01) return true;
  size_t packet = 27 + (size_t)p[26];
  return got >= packet + 8 && std::memcmp(p + packet, "OpusHead", 8) == 0;
}

}  // namespace

bool ReadOpusStart(const ByteSource& in, OpusStreamStart& start) {
  start = OpusStreamStart();
  if (!MayBeginOpusStream(in)) return false;
  OggPageScanner pages(in);
  uint64_t next = 0, at = 0;
  ogg_page page;
  if (!NextPage(pages, next, page, at) || !ogg_page_bos(&page)) return false;
  // The first page must be the start of the file, not one found further in.
  if (at != 0) return false;
  start.serial = (uint32_t)ogg_page_serialno(&page);
  OggStream stream(ogg_page_serialno(&page));
  ogg_packet packet;
  if (ogg_stream_pagein(stream.get(), &page) != 0 || ogg_stream_packetout(stream.get(), &packet) != 1 ||
      !ParseOpusHead(PacketBytes(packet), start.head))
    return false;
  start.headersEnd = next;
  uint64_t other = 0;
  while (NextPage(pages, next, page)) {
    if ((uint32_t)ogg_page_serialno(&page) != start.serial) {
      other += (uint64_t)(page.header_len + page.body_len);
      if (other > kMaxOtherPages) break;
      continue;
    }
    if (ogg_stream_pagein(stream.get(), &page) != 0 || stream.get()->body_fill > kMaxPacket) break;
    start.headersEnd = next;
    int r = ogg_stream_packetout(stream.get(), &packet);
    if (r == 1) {
      start.tags.assign(packet.packet, packet.packet + packet.bytes);
      break;
    }
    if (r < 0 || ogg_page_eos(&page)) break;  // a gap in the stream, or its end before the comments
  }
  return true;
}

OpusStreamEnd FindOpusStreamEnd(const ByteSource& in, const OpusStreamStart& start) {
  OpusStreamEnd end;
  const uint64_t length = in.size();
  const uint64_t floor = std::min(start.headersEnd, length);
  uint64_t window = kFirstTailWindow;
  bool sawLast = false;
  for (;;) {
    uint64_t from = length - floor > window ? length - window : floor;
    OggPageScanner pages(in);
    uint64_t next = from;
    ogg_page page;
    int64_t granule = -1;
    bool any = false;
    uint32_t lastSerial = 0;
    while (NextPage(pages, next, page)) {
      any = true;
      lastSerial = (uint32_t)ogg_page_serialno(&page);
      if (lastSerial == start.serial && ogg_page_granulepos(&page) != -1) granule = ogg_page_granulepos(&page);
    }
    if (any && !sawLast) {
      sawLast = true;
      if (lastSerial != start.serial) {
        end.chained = true;
        return end;
      }
    }
    if (granule != -1 || from == floor) {
      end.granule = granule;
      return end;
    }
    window *= 2;
  }
}

uint64_t ChainedOpusSamples(const ByteSource& in) {
  struct Link {
    uint32_t serial;
    uint16_t preSkip;
    int64_t granule;
  };
  std::vector<Link> links;
  std::unordered_map<uint32_t, size_t> latest;  // the latest link of a serial: serials may come back
  OggPageScanner pages(in);
  uint64_t next = 0;
  ogg_page page;
  while (NextPage(pages, next, page)) {
    uint32_t serial = (uint32_t)ogg_page_serialno(&page);
    OpusHead head;
    if (PageHead(page, head)) {
      if (links.size() >= kMaxLinks) break;
      latest[serial] = links.size();
      links.push_back({serial, head.preSkip, -1});
      continue;
    }
    int64_t granule = ogg_page_granulepos(&page);
    if (granule == -1) continue;
    if (auto it = latest.find(serial); it != latest.end()) links[it->second].granule = granule;
  }
  uint64_t total = 0;
  for (const Link& l : links)
    if (l.granule > (int64_t)l.preSkip) total += (uint64_t)(l.granule - l.preSkip);
  return total;
}

}  // namespace vlm
