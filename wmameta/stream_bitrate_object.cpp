/*
 * Parses a counted list of stream numbers and bit rates, which BitrateOf then searches in file
 * order.
 */
#include "stream_bitrate_object.h"

namespace vlm::asf {

StreamBitrateObject::StreamBitrateObject(const ObjectSpan& span) : AsfObject(span) {
  AsfReader r = span.body();
  uint16_t count = 0;
  if (!r.ReadU16(&count)) {
    MarkMalformed();
    return;
  }
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t flags = 0;
    uint32_t bitrate = 0;
    if (!r.ReadU16(&flags) || !r.ReadU32(&bitrate)) {
      MarkMalformed();
      // Records read before the data ran out stay usable.
      return;
    }
    // The low 7 bits are the stream number: 0x8002 gives 2.
    records_.push_back({(uint16_t)(flags & 0x7F), bitrate});
  }
}

uint32_t StreamBitrateObject::BitrateOf(uint16_t streamNumber) const {
  for (const Record& rec : records_)
    if (rec.stream == streamNumber) return rec.bitrate;
  return 0;
}

}  // namespace vlm::asf
