// Ogg Opus streams built in memory with libogg: an OpusHead, an OpusTags
// packet and audio packets with the granule positions a test asks for.
#pragma once
#include <ogg/ogg.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vlmtest {

inline Bytes OpusHeadPacket(uint8_t version, uint8_t channels, uint16_t preSkip) {
  Bytes p;
  PutBytes(p, "OpusHead");
  p.push_back(version);
  p.push_back(channels);
  PutLE16(p, preSkip);
  PutLE32(p, 44100);
  PutLE16(p, 0);
  p.push_back(0);
  return p;
}

// "OpusTags", a vendor, the count (as given, or the number of entries), the entries.
inline Bytes OpusTagsPacket(const std::vector<std::string>& entries, uint32_t count = UINT32_MAX) {
  Bytes p;
  PutBytes(p, "OpusTags");
  PutLE32(p, 4);
  PutBytes(p, "test");
  PutLE32(p, count == UINT32_MAX ? (uint32_t)entries.size() : count);
  for (const std::string& e : entries) {
    PutLE32(p, (uint32_t)e.size());
    PutBytes(p, e);
  }
  return p;
}

struct AudioPacket {
  size_t size;
  int64_t granule;  // of the page the packet ends, -1 for none
};

// One logical stream: the two headers on pages of their own, then one page
// per audio packet.
inline Bytes OpusStream(uint32_t serial, const Bytes& head, const Bytes& tags, const std::vector<AudioPacket>& audio) {
  ogg_stream_state os;
  ogg_stream_init(&os, (int)serial);
  Bytes out;
  auto flush = [&] {
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) {
      out.insert(out.end(), page.header, page.header + page.header_len);
      out.insert(out.end(), page.body, page.body + page.body_len);
    }
  };
  int64_t number = 0;
  auto put = [&](const Bytes& bytes, int64_t granule, bool last) {
    ogg_packet p{};
    p.packet = const_cast<unsigned char*>(bytes.data());
    p.bytes = (long)bytes.size();
    p.b_o_s = number == 0;
    p.e_o_s = last;
    p.granulepos = granule;
    p.packetno = number++;
    ogg_stream_packetin(&os, &p);
    flush();
  };
  put(head, 0, false);
  put(tags, 0, audio.empty());
  for (size_t i = 0; i < audio.size(); ++i) put(Bytes(audio[i].size, 0x5A), audio[i].granule, i + 1 == audio.size());
  ogg_stream_clear(&os);
  return out;
}

}  // namespace vlmtest
