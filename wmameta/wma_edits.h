// What the host changed since the last OpenFile: the tags it put and, when
// it touched them, the whole marker list. SaveFile applies only these.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "wma_fields.h"
#include "wma_markers.h"

namespace vlm::asf {

struct WmaEdits {
  std::array<std::optional<std::u16string>, kFieldCount> fields;
  std::optional<std::vector<WmaMarker>> markers;

  void Clear() { *this = WmaEdits(); }
};

// Applies the edits to a parsed header.
void ApplyEdits(AsfHeader& header, const WmaEdits& edits);

}  // namespace vlm::asf
