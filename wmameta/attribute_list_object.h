// The objects that hold named values: the Extended Content Description and,
// inside the Header Extension, the Metadata and Metadata Library objects.
// They share the editing; each kind reads and writes its own record layout.
#pragma once
#include <string_view>
#include <vector>

#include "asf_attribute.h"
#include "asf_object.h"

namespace vlm::asf {

class AttributeListObject : public AsfObject {
 public:
  using AsfObject::AsfObject;

  const std::vector<AsfAttribute>& attributes() const { return attributes_; }
  // The first value of that name (names compare with ASCII case folded).
  const AsfAttribute* Find(std::u16string_view name) const;
  bool Has(std::u16string_view name) const { return Find(name) != nullptr; }
  // Sets every value of that name; returns how many there were.
  size_t SetText(std::u16string_view name, std::u16string_view text);
  // Removes every value of that name; returns how many there were.
  size_t Remove(std::u16string_view name);
  // Appends a string value.
  void AddText(std::u16string_view name, std::u16string_view text);

 protected:
  // Reads the WORD count and that many records, each by readRecord; a
  // record that does not fit, too many records or bytes left over mark the
  // object malformed, keeping what was read.
  void ParseRecords(const ObjectSpan& span, bool (*readRecord)(AsfReader& r, AsfAttribute* a));

  std::vector<AsfAttribute> attributes_;
};

// Extended Content Description: a WORD count, then per value a WORD name
// length, the name, a WORD type, a WORD value length and the value.
class ExtendedContentDescriptionObject final : public AttributeListObject {
 public:
  ExtendedContentDescriptionObject() : AttributeListObject(kExtendedContentDescription) {}
  explicit ExtendedContentDescriptionObject(const ObjectSpan& span);

 private:
  void RenderFields(AsfBuffer& out) const override;
};

// Metadata and Metadata Library: a WORD count, then per value language,
// stream, name length and type (WORDs), a DWORD data length, name and data.
class MetadataObject final : public AttributeListObject {
 public:
  explicit MetadataObject(const ObjectSpan& span);

 private:
  void RenderFields(AsfBuffer& out) const override;
};

}  // namespace vlm::asf
