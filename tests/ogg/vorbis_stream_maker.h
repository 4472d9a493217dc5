// Vorbis streams made with libvorbisenc for the tests and benchmarks, and a
// reading of Ogg files into pages and packets that does not share code with
// the component. Header-only so that the benchmarks can use it too.
#pragma once
#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace vlmtest {

using OggBytes = std::vector<uint8_t>;

struct VorbisPacket {
  OggBytes bytes;
  int64_t granule = -1;
};

// A stream as packets: the three headers, then the audio.
struct VorbisPackets {
  VorbisPacket identification, comment, setup;
  std::vector<VorbisPacket> audio;
};

struct StreamOptions {
  int channels = 2;
  long rate = 44100;
  long nominalBitrate = 128000;  // 0 encodes by quality
  float quality = 0.2f;          // the quality when encoding by quality
  bool unsetNominal = false;     // stores -1 as the nominal rate, as some encoders do
  long samples = 44100;
  std::vector<std::string> comments;  // "KEY=value"
  uint32_t serial = 0x1234;
  int packetsPerPage = 0;      // 0: libogg's page sizes; n: a page after every n audio packets
  int64_t granuleOffset = 0;   // a stream whose count starts above zero
};

inline VorbisPackets EncodeVorbis(const StreamOptions& o) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (o.nominalBitrate > 0)
    vorbis_encode_init(&vi, o.channels, o.rate, -1, o.nominalBitrate, -1);
  else
    vorbis_encode_init_vbr(&vi, o.channels, o.rate, o.quality);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const std::string& c : o.comments) vorbis_comment_add(&vc, c.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_packet h[3];
  vorbis_analysis_headerout(&vd, &vc, &h[0], &h[1], &h[2]);
  VorbisPackets out;
  VorbisPacket* headers[3] = {&out.identification, &out.comment, &out.setup};
  for (int i = 0; i < 3; ++i) {
    headers[i]->bytes.assign(h[i].packet, h[i].packet + h[i].bytes);
    headers[i]->granule = 0;
  }
  if (o.unsetNominal)
    for (int i = 20; i < 24; ++i) out.identification.bytes[i] = 0xFF;

  long done = 0;
  bool finished = false;
  uint32_t noise = 1;  // some noise, so that the packets have realistic sizes
  ogg_packet op;
  while (!finished) {
    long n = o.samples - done < 1024 ? o.samples - done : 1024;
    if (n > 0) {
      float** pcm = vorbis_analysis_buffer(&vd, (int)n);
      for (long i = 0; i < n; ++i)
        for (int c = 0; c < o.channels; ++c)
          pcm[c][i] = 0.3f * (float)std::sin((double)(done + i) * (0.03 + 0.01 * c)) +
                      0.1f * ((float)((noise = noise * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f);
      vorbis_analysis_wrote(&vd, (int)n);
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        out.audio.push_back({OggBytes(op.packet, op.packet + op.bytes), op.granulepos + o.granuleOffset});
        if (op.e_o_s) finished = true;
      }
    }
  }
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// Gives the next audio packet; false when there is none.
using AudioPacketSource = std::function<bool(VorbisPacket&)>;
using ByteSinkFunction = std::function<void(const uint8_t*, size_t)>;

// Packs a stream into pages: the identification alone, the other headers on
// their own pages, then the audio, the last page marked as the end.
inline void PackVorbis(const VorbisPackets& headers, const AudioPacketSource& nextAudio, uint32_t serial,
                       int packetsPerPage, const ByteSinkFunction& sink) {
  ogg_stream_state os;
  ogg_stream_init(&os, (int)serial);
  ogg_page page;
  auto write = [&](int (*make)(ogg_stream_state*, ogg_page*)) {
    while (make(&os, &page)) {
      sink(page.header, (size_t)page.header_len);
      sink(page.body, (size_t)page.body_len);
    }
  };
  long number = 0;
  auto in = [&](const VorbisPacket& v, bool last) {
    ogg_packet op;
    std::memset(&op, 0, sizeof op);
    op.packet = const_cast<unsigned char*>(v.bytes.data());
    op.bytes = (long)v.bytes.size();
    op.b_o_s = number == 0;
    op.e_o_s = last;
    op.granulepos = v.granule;
    op.packetno = number++;
    ogg_stream_packetin(&os, &op);
  };
  in(headers.identification, false);
  write(ogg_stream_flush);
  in(headers.comment, false);
  VorbisPacket current, next;
  bool have = nextAudio(current);
  in(headers.setup, !have);
  write(ogg_stream_flush);
  for (long i = 1; have; ++i) {
    bool more = nextAudio(next);
    in(current, !more);
    if (packetsPerPage > 0 && i % packetsPerPage == 0)
      write(ogg_stream_flush);
    else
      write(ogg_stream_pageout);
    std::swap(current, next);
    have = more;
  }
  write(ogg_stream_flush);
  ogg_stream_clear(&os);
}

inline OggBytes PackVorbis(const VorbisPackets& p, uint32_t serial, int packetsPerPage = 0) {
  OggBytes out;
  size_t i = 0;
  PackVorbis(
      p, [&](VorbisPacket& v) { return i < p.audio.size() ? (v = p.audio[i++], true) : false; }, serial,
      packetsPerPage, [&](const uint8_t* d, size_t n) { out.insert(out.end(), d, d + n); });
  return out;
}

inline OggBytes MakeVorbisStream(const StreamOptions& o) {
  return PackVorbis(EncodeVorbis(o), o.serial, o.packetsPerPage);
}

struct OggPageInfo {
  uint32_t serial = 0;
  int64_t granule = 0;
  bool bos = false, eos = false, continued = false;
  int packetsEnding = 0;  // packets that end on this page
  size_t offset = 0;      // in the file
  OggBytes bytes;         // header and body
};

// Every whole page of the file, in order.
inline std::vector<OggPageInfo> SplitPages(const OggBytes& file) {
  std::vector<OggPageInfo> pages;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, (long)file.size());
  if (!file.empty()) std::memcpy(buffer, file.data(), file.size());
  ogg_sync_wrote(&sync, (long)file.size());
  ogg_page page;
  int r;
  while ((r = ogg_sync_pageout(&sync, &page)) != 0) {
    if (r < 0) continue;
    OggPageInfo info;
    info.serial = (uint32_t)ogg_page_serialno(&page);
    info.granule = ogg_page_granulepos(&page);
    info.bos = ogg_page_bos(&page);
    info.eos = ogg_page_eos(&page);
    info.continued = ogg_page_continued(&page);
    info.packetsEnding = ogg_page_packets(&page);
    info.offset = (size_t)(page.header - sync.data);
    info.bytes.assign(page.header, page.header + page.header_len);
    info.bytes.insert(info.bytes.end(), page.body, page.body + page.body_len);
    pages.push_back(std::move(info));
  }
  ogg_sync_clear(&sync);
  return pages;
}

// libogg's view of a page split off by SplitPages (it must outlive the view).
inline ogg_page AsOggPage(const OggPageInfo& p) {
  ogg_page page;
  page.header = const_cast<unsigned char*>(p.bytes.data());
  page.header_len = 27 + p.bytes[26];
  page.body = page.header + page.header_len;
  page.body_len = (long)p.bytes.size() - page.header_len;
  return page;
}

// The packets of one logical stream; a packet's granule is its page's when it
// ends that page, -1 otherwise.
inline std::vector<VorbisPacket> PacketsOf(const OggBytes& file, uint32_t serial) {
  std::vector<VorbisPacket> packets;
  ogg_stream_state os;
  ogg_stream_init(&os, (int)serial);
  for (const OggPageInfo& p : SplitPages(file)) {
    if (p.serial != serial) continue;
    ogg_page page = AsOggPage(p);
    ogg_stream_pagein(&os, &page);
    ogg_packet op;
    while (ogg_stream_packetout(&os, &op) == 1)
      packets.push_back({OggBytes(op.packet, op.packet + op.bytes), op.granulepos});
  }
  ogg_stream_clear(&os);
  return packets;
}

// One page holding one packet, made by libogg; only a page flagged as the
// stream's first is laid out as libogg lays out a first page.
inline OggBytes OnePacketPage(uint32_t serial, uint32_t sequence, const OggBytes& body, int64_t granule, bool first,
                              bool last) {
  ogg_stream_state os;
  ogg_stream_init(&os, (int)serial);
  os.pageno = (long)sequence;
  os.b_o_s = !first;
  ogg_packet op;
  std::memset(&op, 0, sizeof op);
  op.packet = const_cast<unsigned char*>(body.data());
  op.bytes = (long)body.size();
  op.e_o_s = last;
  op.granulepos = granule;
  ogg_stream_packetin(&os, &op);
  ogg_page page;
  OggBytes out;
  if (ogg_stream_flush(&os, &page)) {
    out.assign(page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  }
  ogg_stream_clear(&os);
  return out;
}

}  // namespace vlmtest
