#include "ogg/comment_edit.h"

#include <cstdint>
#include <cstring>

#include "ogg/comment_header.h"
#include "ogg/ogg_header_rewrite.h"
#include "ogg/ogg_stream.h"
#include "vlm/growth_padding.h"

namespace vlm {
namespace {

// Pages of other streams held while the headers are collected; a file that
// interleaves more than this before its own headers end is not rewritten.
constexpr size_t kMaxOtherPages = 4 * 1024 * 1024;
// A packet still unfinished past this size is no Vorbis packet (cover art in a
// comment header stays far below); such a file is not rewritten, so memory
// stays bounded whatever the file holds.
constexpr long kMaxPendingPacket = 64 * 1024 * 1024;

// Submits a page of the first logical stream; false when it cannot be taken.
bool TakePage(CommentEditState& s, ogg_page& page) {
  if (ogg_stream_pagein(&s.stream, &page) < 0 || s.stream.body_fill > kMaxPendingPacket) return false;
  if (ogg_page_eos(&page)) {
    s.streamEnded = true;
    s.rawFrom = s.sync.returned;
  }
  return true;
}

// Reads one chunk into the sync buffer: the byte count, 0 at the end, -1 on error.
long ReadChunk(CommentEditState& s) {
  char* buffer = ogg_sync_buffer(&s.sync, kOggChunkSize);
  if (!buffer) return -1;
  long n = s.input->Read(buffer, (size_t)kOggChunkSize);
  if (n < 0 || ogg_sync_wrote(&s.sync, n) != 0) return -1;
  return n;
}

// The next whole page of the input: 1, 0 at the end, -1 on a read error.
int NextPage(CommentEditState& s, ogg_page* page) {
  for (;;) {
    int r = ogg_sync_pageout(&s.sync, page);
    if (r == 1) return 1;
    if (r < 0) continue;  // bytes that begin no page were skipped; a page may follow
    long n = ReadChunk(s);
    if (n <= 0) return n < 0 ? -1 : 0;
  }
}

void AppendPage(std::vector<unsigned char>& to, const ogg_page& page) {
  to.insert(to.end(), page.header, page.header + page.header_len);
  to.insert(to.end(), page.body, page.body + page.body_len);
}

ogg_packet HeaderPacket(std::vector<unsigned char>& bytes, ogg_int64_t number) {
  ogg_packet p;
  std::memset(&p, 0, sizeof p);
  p.packet = bytes.data();
  p.bytes = (long)bytes.size();
  p.packetno = number;
  return p;
}

using PageMaker = int (*)(ogg_stream_state*, ogg_page*);

bool WritePages(OggStream& stream, ByteSink& output, PageMaker make) {
  ogg_page page;
  while (make(stream.get(), &page) != 0)
    if (!WritePage(page, output)) return false;
  return true;
}

ogg_int64_t AddSamples(ogg_int64_t total, long count) {
  return total > INT64_MAX - count ? INT64_MAX : total + count;
}

// Everything the first logical stream left over, as it stands.
bool CopyRest(CommentEditState& s, ByteSink& output) {
  if (!s.streamEnded) s.rawFrom = s.sync.returned;
  if (s.sync.fill > s.rawFrom && !output.Write(s.sync.data + s.rawFrom, (size_t)(s.sync.fill - s.rawFrom)))
    return false;
  std::vector<unsigned char> buffer(64 * 1024);
  for (;;) {
    long n = s.input->Read(buffer.data(), buffer.size());
    if (n < 0) return false;
    if (n == 0) return true;
    if (!output.Write(buffer.data(), (size_t)n)) return false;
  }
}

}  // namespace

CommentEditState::CommentEditState() {
  ogg_sync_init(&sync);
  ogg_stream_init(&stream, 0);
  vorbis_info_init(&info);
  vorbis_comment_init(&fileComments);
}

CommentEditState::~CommentEditState() {
  vorbis_comment_clear(&fileComments);
  vorbis_info_clear(&info);
  ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
}

bool WritePage(const ogg_page& page, ByteSink& output) {
  return output.Write(page.header, (size_t)page.header_len) && output.Write(page.body, (size_t)page.body_len);
}

int CommentEditOpen(CommentEditState& s, StreamSource& input) {
  s.input = &input;
  s.previousBlock = 0;
  if (ReadChunk(s) <= 0) return -1;
  ogg_page page;
  if (ogg_sync_pageout(&s.sync, &page) != 1) return -1;
  s.serial = (uint32_t)ogg_page_serialno(&page);
  ogg_stream_reset_serialno(&s.stream, (int)s.serial);
  if (!TakePage(s, page)) return -1;
  ogg_packet packet;
  if (ogg_stream_packetout(&s.stream, &packet) != 1) return -1;
  if (vorbis_synthesis_headerin(&s.info, &s.fileComments, &packet) < 0) return -1;
  s.identification.assign(packet.packet, packet.packet + packet.bytes);

  int headers = 0;
  for (;;) {
    int r;
    while (headers < 2 && (r = ogg_stream_packetout(&s.stream, &packet)) != 0) {
      if (r < 0) return -1;  // a gap among the headers
      // Only a valid comment header and then a valid setup header may follow;
      // anything else leaves no vendor or codebooks to carry over.
      if (vorbis_synthesis_headerin(&s.info, &s.fileComments, &packet) < 0) return -1;
      if (headers == 1) s.setup.assign(packet.packet, packet.packet + packet.bytes);
      ++headers;
    }
    if (headers == 2) break;
    if (s.streamEnded) return -1;  // the stream ended among its headers
    r = ogg_sync_pageout(&s.sync, &page);
    if (r < 0) continue;
    if (r == 0) {
      if (ReadChunk(s) <= 0) return -1;
      continue;
    }
    if ((uint32_t)ogg_page_serialno(&page) != s.serial) {
      if (s.otherPages.size() + (size_t)page.header_len + (size_t)page.body_len > kMaxOtherPages) return -1;
      AppendPage(s.otherPages, page);
      continue;
    }
    if (!TakePage(s, page)) return -1;
  }
  s.vendor = s.fileComments.vendor ? s.fileComments.vendor : "";
  return 0;
}

int FetchNextPacket(CommentEditState& s, ogg_packet* packet) {
  for (;;) {
    int r;
    while ((r = ogg_stream_packetout(&s.stream, packet)) != 0)
      if (r > 0) return 1;  // a gap (-1) in the input needs nothing more
    if (s.streamEnded) return 0;
    ogg_page page;
    r = NextPage(s, &page);
    if (r <= 0) return r;
    if (ogg_page_bos(&page)) {
      // Every stream of a group begins before any data (RFC 3533), so a new
      // beginning is the next link of a chain.
      s.streamEnded = true;
      s.rawFrom = (long)(page.header - s.sync.data);
      continue;
    }
    if ((uint32_t)ogg_page_serialno(&page) != s.serial) {
      if (!s.output || !WritePage(page, *s.output)) return -1;
      continue;
    }
    if (!TakePage(s, page)) return -1;
  }
}

long PacketSampleCount(CommentEditState& s, ogg_packet* packet) {
  long current = vorbis_packet_blocksize(&s.info, packet);
  if (current <= 0) return 0;  // not an audio packet: it adds nothing
  long count = s.previousBlock ? (s.previousBlock + current) / 4 : 0;
  s.previousBlock = current;
  return count;
}

int CommentEditWrite(CommentEditState& s, ByteSink& output) {
  s.output = &output;
  ogg_packet identification = HeaderPacket(s.identification, 0);
  identification.b_o_s = 1;
  ogg_packet setup = HeaderPacket(s.setup, 2);
  // Padding after the framing bit, which decoders skip, lets the next change
  // of the comments be written in place.
  std::optional<std::vector<unsigned char>> commentBytes = RenderCommentPacket({s.vendor, s.comments}, kVorbisCommentPacket);
  if (!commentBytes) return -1;
  commentBytes->resize(commentBytes->size() + (size_t)GrowthPadding(commentBytes->size()), 0);
  ogg_packet commentPacket = HeaderPacket(*commentBytes, 1);
  ogg_packet* comment = &commentPacket;

  OggStream out((int)s.serial);
  if (ogg_stream_packetin(out.get(), &identification) != 0 || !WritePages(out, output, ogg_stream_flush))
    return -1;
  // Other streams' first pages stay among the first pages, as grouping needs.
  if (!s.otherPages.empty() && !output.Write(s.otherPages.data(), s.otherPages.size())) return -1;
  if (ogg_stream_packetin(out.get(), comment) != 0 || ogg_stream_packetin(out.get(), &setup) != 0 ||
      !WritePages(out, output, ogg_stream_flush))
    return -1;

  ogg_int64_t granule = 0;
  bool needFlush = false, needOut = false;
  ogg_packet packet;
  int r;
  while ((r = FetchNextPacket(s, &packet)) == 1) {
    granule = AddSamples(granule, PacketSampleCount(s, &packet));
    if (needFlush) {
      if (!WritePages(out, output, ogg_stream_flush)) return -1;
    } else if (needOut) {
      if (!WritePages(out, output, ogg_stream_pageout)) return -1;
    }
    needFlush = needOut = false;
    packet.b_o_s = 0;
    packet.e_o_s = 0;  // the last page written gets the flag
    if (packet.granulepos == -1) {
      packet.granulepos = granule;
    } else if (granule > packet.granulepos) {
      // A shortened last block: the input's count stands and ends the page.
      granule = packet.granulepos;
      needFlush = true;
    } else {
      // The input's count stands; it also carries a stream that starts
      // above zero through the pages that end elsewhere than in the input.
      granule = packet.granulepos;
      needOut = true;
    }
    if (ogg_stream_packetin(out.get(), &packet) != 0) return -1;
  }
  if (r < 0) return -1;
  out.get()->e_o_s = 1;
  if (!WritePages(out, output, ogg_stream_flush)) return -1;
  return CopyRest(s, output) ? 0 : -1;
}

CommentList FileCommentList(const vorbis_comment& comments) {
  CommentList list;
  for (int i = 0; i < comments.comments; ++i)
    list.emplace_back(comments.user_comments[i], (size_t)comments.comment_lengths[i]);
  return list;
}

int RewriteComments(StreamSource& input, ByteSink& output, const CommentList& tags) {
  CommentEditState state;
  if (CommentEditOpen(state, input) != 0) return -1;
  state.comments = MergeTagComments(FileCommentList(state.fileComments), tags);
  return CommentEditWrite(state, output) == 0 ? 1 : -1;
}

}  // namespace vlm
