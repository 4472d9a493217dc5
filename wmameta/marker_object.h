// Marker Object: a named table of markers, each a presentation time (in
// 100-nanosecond units, preroll included) and a description.
#pragma once
#include <string>
#include <vector>

#include "asf_object.h"

namespace vlm::asf {

struct AsfMarker {
  uint64_t offset = 0;            // packet position; readers seek by time instead
  uint64_t presentationTime = 0;  // 100-ns, preroll included
  uint32_t sendTime = 0;          // ms
  uint32_t flags = 0;
  std::u16string description;
};

class MarkerObject final : public AsfObject {
 public:
  MarkerObject() : AsfObject(kMarker) {}
  explicit MarkerObject(const ObjectSpan& span);

  const std::vector<AsfMarker>& markers() const { return markers_; }
  void SetMarkers(std::vector<AsfMarker> markers);

 private:
  void RenderFields(AsfBuffer& out) const override;
  std::u16string tableName_;
  std::vector<AsfMarker> markers_;
};

}  // namespace vlm::asf
