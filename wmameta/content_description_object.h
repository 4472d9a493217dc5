// Content Description: title, author, copyright, description and rating, as
// five WORD byte lengths followed by the five strings. A length of 0 means
// the field is absent.
#pragma once
#include <array>
#include <string>

#include "asf_object.h"

namespace vlm::asf {

enum ContentField : int { kCdTitle = 0, kCdAuthor, kCdCopyright, kCdDescription, kCdRating, kCdFieldCount };

class ContentDescriptionObject final : public AsfObject {
 public:
  ContentDescriptionObject() : AsfObject(kContentDescription) {}
  explicit ContentDescriptionObject(const ObjectSpan& span);

  const std::u16string& field(ContentField f) const { return fields_[f]; }
  void SetField(ContentField f, std::u16string_view text);
  bool empty() const;

 private:
  void RenderFields(AsfBuffer& out) const override;
  std::array<std::u16string, kCdFieldCount> fields_;
};

}  // namespace vlm::asf
