/*
 * Feeds header packets to libvorbis one at a time and counts those it accepts, so they must come
 * in stream order.
 */
#include "ogg/vorbis_headers.h"

#include <climits>
#include <cstring>

namespace vlm {

VorbisHeaders::VorbisHeaders() {
  vorbis_info_init(&info_);
  vorbis_comment_init(&comments_);
}

VorbisHeaders::~VorbisHeaders() {
  vorbis_comment_clear(&comments_);
  vorbis_info_clear(&info_);
}

bool VorbisHeaders::Take(const uint8_t* data, size_t size) {
  if (taken_ == 3 || size > (size_t)LONG_MAX) return false;
  ogg_packet packet;
  std::memset(&packet, 0, sizeof packet);
  packet.packet = const_cast<unsigned char*>(data);
  packet.bytes = (long)size;
  // libvorbis takes an identification header only from a packet marked as beginning the stream.
  packet.b_o_s = taken_ == 0;
  packet.packetno = taken_;
  if (vorbis_synthesis_headerin(&info_, &comments_, &packet) != 0) return false;
  ++taken_;
  return true;
}

}  // namespace vlm
