// Codec List: the name and description of each stream's codec, the source
// of the one-line format description. Carried along unchanged.
#pragma once
#include <optional>
#include <string>

#include "asf_object.h"

namespace vlm::asf {

class CodecListObject final : public AsfObject {
 public:
  explicit CodecListObject(const ObjectSpan& span);

  // Name and description of the first audio codec, when there is one.
  const std::optional<std::u16string>& audioName() const { return audioName_; }
  const std::u16string& audioDescription() const { return audioDescription_; }

 private:
  std::optional<std::u16string> audioName_;
  std::u16string audioDescription_;
};

}  // namespace vlm::asf
