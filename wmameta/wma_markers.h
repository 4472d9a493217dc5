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

// Replaces the file's markers; no markers removes the Marker Object. A list
// that matches the file's to the whole second (all the interface can say)
// leaves the stored markers, and their finer times, as they are.
void WriteMarkers(AsfHeader& header, const std::vector<WmaMarker>& markers);

}  // namespace vlm::asf
