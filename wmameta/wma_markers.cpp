#include "wma_markers.h"

#include <algorithm>

namespace vlm::asf {
namespace {

constexpr uint64_t kTicksPerMs = 10000;

uint64_t PrerollOf(const AsfHeader& header) {
  const FilePropertiesObject* properties = header.fileProperties();
  return properties ? std::min<uint64_t>(properties->preroll(), INT64_MAX / kTicksPerMs / 2) : 0;
}

bool SameToTheSecond(const std::vector<WmaMarker>& a, const std::vector<WmaMarker>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const WmaMarker& x, const WmaMarker& y) {
    return x.name == y.name && x.timeMs / 1000 == y.timeMs / 1000;
  });
}

}  // namespace

std::vector<WmaMarker> ReadMarkers(const AsfHeader& header) {
  std::vector<WmaMarker> out;
  const MarkerObject* object = header.marker();
  if (!object) return out;
  int64_t preroll = (int64_t)PrerollOf(header);
  for (const AsfMarker& m : object->markers()) {
    int64_t ms = (int64_t)(m.presentationTime / kTicksPerMs) - preroll;
    out.push_back({m.description, std::max<int64_t>(ms, 0)});
  }
  return out;
}

void WriteMarkers(AsfHeader& header, const std::vector<WmaMarker>& markers) {
  if (SameToTheSecond(ReadMarkers(header), markers)) return;
  if (markers.empty()) {
    header.Remove(kMarker);
    return;
  }
  uint64_t preroll = PrerollOf(header);
  std::vector<AsfMarker> stored;
  for (const WmaMarker& m : markers) {
    AsfMarker asf;
    // Offset and send time name the first packet; readers seek by time.
    uint64_t ms = (uint64_t)std::clamp<int64_t>(m.timeMs, 0, INT64_MAX / kTicksPerMs / 2);
    asf.presentationTime = (ms + preroll) * kTicksPerMs;
    asf.description = m.name;
    stored.push_back(std::move(asf));
  }
  MarkerObject* object = header.marker();
  if (!object) object = header.Add(std::make_unique<MarkerObject>());
  object->SetMarkers(std::move(stored));
}

}  // namespace vlm::asf
