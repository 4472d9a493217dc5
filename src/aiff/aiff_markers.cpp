#include "aiff/aiff_markers.h"

#include "vlm/endian.h"

namespace vlm::aiff {

MarkerList ParseMarkers(std::span<const uint8_t> data) {
  MarkerList list;
  if (data.size() < 2) {
    list.whole = data.empty();
    return list;
  }
  const size_t count = LoadBE16(data.data());
  size_t at = 2;
  for (size_t i = 0; i < count; ++i) {
    if (data.size() - at < 7) {
      list.whole = false;
      break;
    }
    Marker m;
    m.id = LoadBE16(data.data() + at);
    m.position = LoadBE32(data.data() + at + 2);
    const size_t nameLength = data[at + 6];
    const size_t stored = (1 + nameLength + 1) & ~(size_t)1;
    if (data.size() - at - 6 < 1 + nameLength) {
      list.whole = false;
      break;
    }
    m.name.assign((const char*)data.data() + at + 7, nameLength);
    list.markers.push_back(std::move(m));
    at += 6 + stored;
    // The pad byte of the last name may be missing.
    if (at > data.size()) at = data.size();
  }
  return list;
}

}  // namespace vlm::aiff
