// Header Extension: a reserved GUID and WORD, a DWORD data size and child
// objects. Its Metadata and Metadata Library children are read for tags;
// every other child is carried along as stored.
#pragma once
#include <memory>
#include <vector>

#include "asf_object.h"
#include "attribute_list_object.h"

namespace vlm::asf {

class HeaderExtensionObject final : public AsfObject {
 public:
  explicit HeaderExtensionObject(const ObjectSpan& span);

  // The Metadata and Metadata Library objects, in file order.
  std::vector<MetadataObject*> metadataObjects() const;
  // Edited when one of its children was.
  bool changed() const override;
  bool renderable() const override;

 private:
  void RenderFields(AsfBuffer& out) const override;
  AsfGuid reserved1_{};
  uint16_t reserved2_ = 0;
  std::vector<std::unique_ptr<AsfObject>> children_;
};

}  // namespace vlm::asf
