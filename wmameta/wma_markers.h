// Markers as IWmaMetadata sees them: a name and a time in milliseconds from
// the start of the content (the file stores 100-ns units with the preroll).
#pragma once
#include <string>
#include <vector>

#include "asf_header.h"

namespace vlm::asf {

struct WmaMarker {
  std::u16string name;
  int64_t timeMs = 0;
};

std::vector<WmaMarker> ReadMarkers(const AsfHeader& header);

// Replaces the file's markers; no markers removes the Marker Object. The
// interface says times in whole seconds only, so a marker that names the
// same second as one of the file's keeps that marker's exact time (and its
// packet position): first one with the same name too, then one that was
// only renamed. A list the file already holds leaves the object as stored.
void WriteMarkers(AsfHeader& header, const std::vector<WmaMarker>& markers);

}  // namespace vlm::asf
