// The CUESHEET block of a FLAC stream as the component's cue points: every
// index point of every track, at its position in samples, labelled after its
// track ("Track 01"). The format keeps no other cue data, so the view is
// read-only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "state/cue_list.h"

namespace vlm {

struct FlacCuePoint {
  uint32_t position = 0;  // held at the 32-bit limit of a cue position
  std::string label;

  bool operator==(const FlacCuePoint&) const = default;
};

// The index points in their order in the block. A track or index point that
// runs past the body ends the list with those before it; complete (if given)
// tells whether the whole block was read.
std::vector<FlacCuePoint> ParseCueSheet(const uint8_t* data, size_t size, bool* complete = nullptr);

// Appends the points to the list; false when a record cannot be allocated.
bool AddCuePoints(CCueList& list, const std::vector<FlacCuePoint>& points);

// True when the list holds exactly these points: positions and labels, no
// length, note or text.
bool CueListMatches(const CCueList& list, const std::vector<FlacCuePoint>& points);

}  // namespace vlm
