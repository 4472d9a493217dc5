// The MARK chunk: markers, each an id, a position in sample frames and a
// name (a Pascal string padded to an even length). The component reads them
// as cue points, the name as the label.
#pragma once
#include <cstdint>
#include <optional>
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

// Ids are positive 16-bit numbers.
inline constexpr size_t kMaxMarkers = 32767;

// The markers for cue points (position and name), in their order. A cue
// keeps the id of an old marker of its name, else of its position, that no
// cue before it took, so that the loops naming those ids still find them;
// the others get the lowest ids no old marker had. Nothing when the ids
// could run out.
struct CueMark {
  uint32_t position;
  std::string name;
};
std::optional<std::vector<Marker>> AssignMarkerIds(const std::vector<CueMark>& cues, const std::vector<Marker>& old);

// The data of a MARK chunk; names longer than 255 bytes are cut.
std::vector<uint8_t> RenderMarkers(const std::vector<Marker>& markers);

// INST's sustain and release loops name their start and end markers by id.
// A loop naming a marker that is gone plays no more (mode 0, ids 0). True
// when the data changed.
bool KeepLoopsValid(std::vector<uint8_t>& inst, const std::vector<Marker>& markers);

}  // namespace vlm::aiff
