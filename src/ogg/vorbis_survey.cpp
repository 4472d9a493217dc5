#include "ogg/vorbis_survey.h"

#include <vorbis/codec.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "ogg/ogg_page_scanner.h"
#include "ogg/vorbis_setup_cache.h"
#include "vlm/trace.h"
#include "vorbis_comment/comment_block.h"

namespace vlm {
namespace {

// vorbisfile's search step and its results.
constexpr int64_t kChunk = 65536;
constexpr int64_t kFalse = -1, kEof = -2, kReadError = -128, kNotVorbis = -132, kBadHeader = -133, kBadLink = -137;
constexpr int64_t kUnbounded = -1;
// The backward search gives up stepping after this much without a page.
constexpr uint64_t kMaxEmptyTail = 1 << 20;
// More links than any real chain; a file of countless tiny links is refused.
constexpr size_t kMaxLinks = 10000;

using SerialList = std::vector<int>;

bool Lookup(int serial, const SerialList& list) { return std::find(list.begin(), list.end(), serial) != list.end(); }

// Two's complement arithmetic, as the library's 64-bit counts behave.
int64_t Plus(int64_t a, int64_t b) { return (int64_t)((uint64_t)a + (uint64_t)b); }
int64_t Minus(int64_t a, int64_t b) { return (int64_t)((uint64_t)a - (uint64_t)b); }

class LinkHeaders {
 public:
  LinkHeaders() {
    vorbis_info_init(&info);
    vorbis_comment_init(&noComments);
  }
  ~LinkHeaders() {
    vorbis_comment_clear(&noComments);
    vorbis_info_clear(&info);
  }
  LinkHeaders(const LinkHeaders&) = delete;
  LinkHeaders& operator=(const LinkHeaders&) = delete;
  // The modes that give each packet's block size: those of the setup parse.
  vorbis_info& modes() { return setup ? *setup->modes() : info; }

  vorbis_info info;  // the identification header's fields
  vorbis_comment noComments;  // what libvorbis is handed with the identification header
  CommentList comments;
  std::vector<uint8_t> idPacket;
  std::shared_ptr<const ParsedSetup> setup;
};

std::span<const uint8_t> Bytes(const ogg_packet& p) { return {p.packet, (size_t)p.bytes}; }

// What libvorbis says of a header packet that cannot come where it stands
// (one that is not the comment packet in its place, or any but a setup packet
// after the comments): not Vorbis without the magic, else a bad header.
int MisplacedHeader(std::span<const uint8_t> packet) {
  static constexpr uint8_t kMagic[] = {'v', 'o', 'r', 'b', 'i', 's'};
  if (packet.size() < 7 || !std::equal(kMagic, kMagic + 6, packet.begin() + 1)) return OV_ENOTVORBIS;
  return OV_EBADHEADER;
}

// The packet after the identification header, by the rules libvorbis takes
// a comment packet by, without its bit reader, which makes a call for every
// byte of a long comment.
int TakeComments(LinkHeaders& headers, const ogg_packet& packet) {
  std::span<const uint8_t> bytes = Bytes(packet);
  if (bytes.empty() || bytes[0] != 3) return MisplacedHeader(bytes);
  std::optional<ParsedCommentPacket> parsed = ParseCommentPacket(bytes, kVorbisCommentPacket);
  if (!parsed) return MisplacedHeader(bytes);
  headers.comments = std::move(parsed->block.entries);
  return 0;
}

// The packet that follows the comment packet: taken through the parse of
// the same setup after the same identification header, if there was one.
int TakeSetup(LinkHeaders& headers, const ogg_packet& packet) {
  if (packet.bytes < 1 || packet.packet[0] != 5) return MisplacedHeader(Bytes(packet));
  headers.setup = ParseVorbisSetup(headers.idPacket, Bytes(packet));
  return headers.setup->result();
}

struct PrevPage {
  int64_t offset;  // or an error below 0
};

class Survey {
 public:
  explicit Survey(const ByteSource& in) : scanner_(in) { ogg_stream_init(&os_, -1); }
  ~Survey() { ogg_stream_clear(&os_); }
  Survey(const Survey&) = delete;
  Survey& operator=(const Survey&) = delete;

  std::optional<VorbisSurvey> Run();

 private:
  int64_t NextPage(ogg_page& page, int64_t boundary);
  int FetchHeaders(LinkHeaders& headers, SerialList* serials);
  int64_t InitialPcmOffset(vorbis_info& info);
  int64_t PrevPageSerial(int64_t begin, int64_t floor, const SerialList& list, int& serial, int64_t& granule);
  void Seek(int64_t to) { offset_ = to; }

  OggPageScanner scanner_;
  ogg_stream_state os_;
  int64_t offset_ = 0;
};

// The next page from the current offset: its offset, or kFalse when none
// starts within boundary bytes (kUnbounded: no bound), kEof, kReadError.
int64_t Survey::NextPage(ogg_page& page, int64_t boundary) {
  uint64_t limit = boundary > 0 ? (uint64_t)(offset_ + boundary) : UINT64_MAX;
  uint64_t at = 0;
  switch (scanner_.Next((uint64_t)offset_, limit, page, at)) {
    case OggPageScanner::Result::Page:
      offset_ = (int64_t)at + page.header_len + page.body_len;
      return (int64_t)at;
    case OggPageScanner::Result::Limit: offset_ = (int64_t)limit; return kFalse;
    case OggPageScanner::Result::End: return kEof;
    case OggPageScanner::Result::ReadError: return kReadError;
  }
  return kReadError;
}

// The first link's headers from the current offset: the serial numbers of
// every stream that begins there, and the three headers of the first Vorbis
// stream among them.
int Survey::FetchHeaders(LinkHeaders& headers, SerialList* serials) {
  scanner_.NewSearch();
  ogg_page page;
  int64_t r = NextPage(page, kChunk);
  if (r == kReadError) return (int)kReadError;
  if (r < 0) return (int)kNotVorbis;
  bool streamSet = false;
  ogg_packet packet;
  while (ogg_page_bos(&page)) {
    if (serials) {
      if (Lookup(ogg_page_serialno(&page), *serials)) return (int)kBadHeader;  // one serial number twice
      serials->push_back(ogg_page_serialno(&page));
    }
    if (!streamSet) {
      ogg_stream_reset_serialno(&os_, ogg_page_serialno(&page));
      ogg_stream_pagein(&os_, &page);
      if (ogg_stream_packetout(&os_, &packet) > 0 && vorbis_synthesis_idheader(&packet)) {
        streamSet = true;
        if (vorbis_synthesis_headerin(&headers.info, &headers.noComments, &packet)) return (int)kBadHeader;
        headers.idPacket.assign(packet.packet, packet.packet + packet.bytes);
      }
    }
    r = NextPage(page, kChunk);
    if (r == kReadError) return (int)kReadError;
    if (r < 0) return (int)kNotVorbis;
    if (streamSet && os_.serialno == ogg_page_serialno(&page)) {
      ogg_stream_pagein(&os_, &page);
      break;
    }
  }
  if (!streamSet) return (int)kNotVorbis;
  int taken = 0;
  bool allBos = false;
  while (taken < 2) {
    while (taken < 2) {
      int result = ogg_stream_packetout(&os_, &packet);
      if (result == 0) break;
      if (result == -1) return (int)kBadHeader;
      int bad = taken == 1 ? TakeSetup(headers, packet) : TakeComments(headers, packet);
      if (bad) return bad;
      ++taken;
    }
    while (taken < 2) {
      if (NextPage(page, kChunk) < 0) return (int)kBadHeader;
      if (os_.serialno == ogg_page_serialno(&page)) {
        ogg_stream_pagein(&os_, &page);
        break;
      }
      // The link's streams all began without the last headers coming.
      if (ogg_page_bos(&page)) {
        if (allBos) return (int)kBadHeader;
        allBos = true;
      }
    }
  }
  return 0;
}

// The sample position where the link's audio starts: the first granule
// position less the samples of the packets up to it, at least 0.
int64_t Survey::InitialPcmOffset(vorbis_info& info) {
  scanner_.NewSearch();
  ogg_page page;
  int64_t accumulated = 0;
  long lastBlock = -1;
  int serial = os_.serialno;
  for (;;) {
    if (NextPage(page, kUnbounded) < 0) break;
    if (ogg_page_bos(&page)) break;
    if (ogg_page_serialno(&page) != serial) continue;
    ogg_stream_pagein(&os_, &page);
    ogg_packet packet;
    int result;
    while ((result = ogg_stream_packetout(&os_, &packet)) != 0) {
      if (result < 0) continue;  // a hole
      long block = vorbis_packet_blocksize(&info, &packet);
      if (block < 0) continue;
      if (lastBlock != -1) accumulated = Plus(accumulated, (lastBlock + block) >> 2);
      lastBlock = block;
    }
    if (ogg_page_granulepos(&page) != -1) {
      accumulated = Minus(ogg_page_granulepos(&page), accumulated);
      break;
    }
  }
  return accumulated < 0 ? 0 : accumulated;
}

// The last page before begin, preferring one of the given serial number:
// vorbisfile looks at the pages of the nearest 64 KiB step that has any.
// floor is where a forward pass starts when the steps find nothing.
int64_t Survey::PrevPageSerial(int64_t begin, int64_t floor, const SerialList& list, int& serial,
                               int64_t& granule) {
  const int64_t end = begin;
  int64_t sliceEnd = end;
  bool passed = false;
  for (;;) {
    int64_t sliceStart = std::max<int64_t>(sliceEnd - kChunk, 0);
    if ((uint64_t)(end - sliceStart) > kMaxEmptyTail && sliceStart > floor) {
      if (passed) return kBadLink;
      passed = true;
      // One forward pass finds the last page; its step is then read as usual.
      Seek(floor);
      scanner_.NewSearch();
      int64_t last = -1;
      ogg_page page;
      while (offset_ < end) {
        int64_t at = NextPage(page, end - offset_);
        if (at == kReadError) return kReadError;
        if (at < 0) break;
        last = at;
      }
      if (last < 0) return kBadLink;
      int64_t steps = (end - last + kChunk - 1) / kChunk;
      sliceEnd = end - (steps - 1) * kChunk;
      sliceStart = std::max<int64_t>(sliceEnd - kChunk, 0);
    }
    Seek(sliceStart);
    scanner_.NewSearch();
    int64_t offset = -1, preferred = -1, lastGranule = -1;
    int lastSerial = -1;
    ogg_page page;
    while (offset_ < sliceEnd) {
      int64_t at = NextPage(page, sliceEnd - offset_);
      if (at == kReadError) return kReadError;
      if (at < 0) break;
      lastSerial = ogg_page_serialno(&page);
      lastGranule = ogg_page_granulepos(&page);
      offset = at;
      if (lastSerial == serial) {
        preferred = at;
        granule = lastGranule;
      }
      // A page of another link: the preferred page seen was of an earlier one.
      if (!Lookup(lastSerial, list)) preferred = -1;
    }
    if (offset >= 0) {
      if (preferred >= 0) return preferred;
      serial = lastSerial;
      granule = lastGranule;
      return offset;
    }
    if (sliceStart == 0) return kBadLink;  // no page at all before begin
    sliceEnd = sliceStart;
  }
}

std::optional<VorbisSurvey> Survey::Run() {
  LinkHeaders first;
  SerialList serials;
  if (FetchHeaders(first, &serials) != 0) return std::nullopt;
  int serial = os_.serialno;
  int64_t dataOffset = offset_;
  std::vector<int64_t> startOffsets{InitialPcmOffset(first.modes())};
  std::vector<int64_t> endGranules;

  int endSerial = serial;
  int64_t endGranule = -1;
  int64_t end = PrevPageSerial((int64_t)scanner_.size(), dataOffset, serials, endSerial, endGranule);
  if (end < 0) {
    VLM_TRACE("vorbis: no page after the headers at %lld; no last page to count samples from", (long long)dataOffset);
    return std::nullopt;
  }

  // Each link in turn, as vorbisfile's bisection finds them.
  int64_t searched = dataOffset, linkData = dataOffset;
  for (;;) {
    if (Lookup(endSerial, serials)) {
      // The last page belongs to this link: find its Vorbis stream's last page.
      int64_t at = end;
      while (endSerial != serial) {
        endSerial = serial;
        at = PrevPageSerial(at, linkData, serials, endSerial, endGranule);
        if (at < 0) {
          VLM_TRACE("vorbis: the last link's Vorbis stream has no last page before %lld", (long long)end);
          return std::nullopt;
        }
      }
      endGranules.push_back(endGranule < 0 ? 0 : endGranule);
      break;
    }
    if (endGranules.size() + 1 >= kMaxLinks) {
      VLM_TRACE("vorbis: more than %zu chained links; not read", (size_t)kMaxLinks - 1);
      return std::nullopt;
    }
    int64_t endSearched = end, next = end;
    ogg_page page;
    while (searched < endSearched) {
      int64_t bisect = endSearched - searched < kChunk ? searched : searched + (endSearched - searched) / 2;
      Seek(bisect);
      scanner_.NewSearch();
      int64_t last = NextPage(page, kUnbounded);
      if (last == kReadError) {
        VLM_TRACE("vorbis: a read at %lld failed while looking for the next link", (long long)bisect);
        return std::nullopt;
      }
      if (last < 0 || !Lookup(ogg_page_serialno(&page), serials)) {
        endSearched = bisect;
        if (last >= 0) next = last;
      } else {
        searched = offset_;
      }
    }
    int testSerial = (int)((uint32_t)serial + 1);
    int64_t linkGranule = -1, at = next;
    while (testSerial != serial) {
      testSerial = serial;
      at = PrevPageSerial(at, linkData, serials, testSerial, linkGranule);
      if (at < 0) {
        VLM_TRACE("vorbis: link %zu has no last page before %lld", endGranules.size() + 1, (long long)next);
        return std::nullopt;
      }
    }
    endGranules.push_back(linkGranule);

    Seek(next);
    LinkHeaders link;
    SerialList nextSerials;
    if (FetchHeaders(link, &nextSerials) != 0) {
      VLM_TRACE("vorbis: link %zu at %lld has no whole Vorbis headers", endGranules.size() + 1, (long long)next);
      return std::nullopt;
    }
    serial = os_.serialno;
    linkData = offset_;
    startOffsets.push_back(InitialPcmOffset(link.modes()));
    searched = offset_;
    serials = std::move(nextSerials);
  }

  VorbisSurvey out;
  out.rate = first.info.rate;
  out.channels = first.info.channels;
  out.bitrateNominal = first.info.bitrate_nominal;
  out.comments = std::move(first.comments);
  for (size_t i = 0; i < endGranules.size(); ++i) {
    int64_t length = Minus(endGranules[i], startOffsets[i]);
    out.totalSamples = Plus(out.totalSamples, length < 0 ? 0 : length);
  }
  return out;
}

}  // namespace

std::optional<VorbisSurvey> SurveyVorbisFile(const ByteSource& in) { return Survey(in).Run(); }

}  // namespace vlm
