// The MARK chunk: markers, each an id, a position in sample frames and a
// name (a Pascal string padded to an even length). The component reads them
// as cue points, the name as the label.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vlm::aiff {

struct Marker {
  uint16_t id = 0;
  uint32_t position = 0;
  std::string name;  // as stored
};

// The most a MARK chunk can hold: 65535 markers of the longest name.
inline constexpr size_t kMaxMarkBytes = 2 + 65535u * (2 + 4 + 256);

struct MarkerList {
  std::vector<Marker> markers;
  bool whole = true;  // false when the data ends inside a marker the count promises
};

MarkerList ParseMarkers(std::span<const uint8_t> data);

}  // namespace vlm::aiff
