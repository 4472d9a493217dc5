// Padding Object: zeros that readers skip. A writer resizes it to absorb a
// change in the header's length, so the Data Object need not move.
#pragma once
#include "asf_limits.h"
#include "asf_object.h"

namespace vlm::asf {

class PaddingObject final : public AsfObject {
 public:
  // size counts the 24-byte object header; it is at least that.
  explicit PaddingObject(size_t size) : AsfObject(kPadding), size_(size < kObjectHeaderSize ? kObjectHeaderSize : size) {}

 private:
  void RenderFields(AsfBuffer& out) const override {
    size_t start = out.BeginObject(id());
    out.PutZeros(size_ - kObjectHeaderSize);
    out.EndObject(start);
  }
  size_t size_;
};

}  // namespace vlm::asf
