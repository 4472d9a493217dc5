/*
 * Converts between MARK chunk data and marker lists, and keeps marker ids stable when cue points
 * are written back. ParseMarkers supplies the old markers, AssignMarkerIds matches the cues to
 * them, RenderMarkers lays out the result, and KeepLoopsValid clears INST loops whose markers did
 * not survive.
 */
#include "aiff/aiff_markers.h"

#include <algorithm>

#include "vlm/endian.h"

namespace vlm::aiff {

MarkerList ParseMarkers(std::span<const uint8_t> data) {
  MarkerList list;
  // No data at all counts as a whole, empty list; a single byte is a cut-off count.
  if (data.size() < 2) {
    list.whole = data.empty();
    return list;
  }
  const size_t count = LoadBE16(data.data());
  size_t at = 2;
  for (size_t i = 0; i < count; ++i) {
    // Seven bytes are the least a marker takes: id, position and the length byte of its name.
    if (data.size() - at < 7) {
      list.whole = false;
      break;
    }
    Marker m;
    m.id = LoadBE16(data.data() + at);
    m.position = LoadBE32(data.data() + at + 2);
    const size_t nameLength = data[at + 6];
    // Length byte plus name, rounded up to even: a 3-byte name stores 4 bytes, a 4-byte name 6.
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

namespace vlm::aiff {
namespace {

constexpr size_t kMaxNameBytes = 255;
// INST: six bytes of notes and velocities, the gain, then the two loops of
// a play mode and the start and end marker ids each.
constexpr size_t kLoopOffsets[] = {8, 14};
constexpr size_t kInstBytes = 20;

bool Contains(const std::vector<Marker>& markers, uint16_t id) {
  return std::any_of(markers.begin(), markers.end(), [id](const Marker& m) { return m.id == id; });
}

}  // namespace

std::optional<std::vector<Marker>> AssignMarkerIds(const std::vector<CueMark>& cues, const std::vector<Marker>& old) {
  if (cues.size() > kMaxMarkers) return std::nullopt;
  std::vector<bool> taken(old.size(), false);
  // Hands out each old marker at most once, and 0 for no match; old markers with id 0 are never
  // reused.
  auto take = [&](auto matches) -> uint16_t {
    for (size_t i = 0; i < old.size(); ++i)
      if (!taken[i] && old[i].id != 0 && matches(old[i])) {
        taken[i] = true;
        return old[i].id;
      }
    return 0;
  };
  std::vector<Marker> out(cues.size());
  for (size_t i = 0; i < cues.size(); ++i) {
    out[i].position = cues[i].position;
    out[i].name = cues[i].name.substr(0, kMaxNameBytes);
    out[i].id = take([&](const Marker& m) { return m.name == out[i].name; });
  }
  // Runs after all names are matched, so a later cue's name beats an earlier cue's position. With
  // old marker 7 "b" at 100, cues "x" at 100 and "b" at 200 give 7 to "b", and "x" needs a new id.
  for (size_t i = 0; i < cues.size(); ++i)
    if (out[i].id == 0) out[i].id = take([&](const Marker& m) { return m.position == out[i].position; });
  uint16_t next = 1;
  for (Marker& m : out) {
    if (m.id != 0) continue;
    // An id of a marker that is gone stays unused: a loop may still name it.
    while (Contains(out, next) || Contains(old, next)) ++next;
    if (next > kMaxMarkers) return std::nullopt;
    m.id = next++;
  }
  return out;
}

std::vector<uint8_t> RenderMarkers(const std::vector<Marker>& markers) {
  std::vector<uint8_t> data(2);
  StoreBE16(data.data(), (uint16_t)markers.size());
  for (const Marker& m : markers) {
    // The length must fit its one byte.
    const size_t length = std::min(m.name.size(), kMaxNameBytes);
    const size_t at = data.size();
    data.resize(at + 6 + ((1 + length + 1) & ~(size_t)1), 0);
    StoreBE16(data.data() + at, m.id);
    StoreBE32(data.data() + at + 2, m.position);
    data[at + 6] = (uint8_t)length;
    std::copy_n(m.name.begin(), length, data.begin() + (long)at + 7);
  }
  return data;
}

// Each loop is six bytes, at 8 and 14, which makes the 20 bytes required; shorter data is left
// alone. One missing marker clears the whole loop, whatever its mode.
bool KeepLoopsValid(std::vector<uint8_t>& inst, const std::vector<Marker>& markers) {
  if (inst.size() < kInstBytes) return false;
  bool changed = false;
  for (size_t at : kLoopOffsets) {
    const uint16_t mode = LoadBE16(inst.data() + at);
    const uint16_t begin = LoadBE16(inst.data() + at + 2), end = LoadBE16(inst.data() + at + 4);
    if (mode == 0 && begin == 0 && end == 0) continue;
    if (Contains(markers, begin) && Contains(markers, end)) continue;
    std::fill_n(inst.begin() + (long)at, 6, 0);
    changed = true;
  }
  return changed;
}

}  // namespace vlm::aiff
