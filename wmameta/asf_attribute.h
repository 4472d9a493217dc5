// One named value of the Extended Content Description, Metadata or Metadata
// Library object, with its stored data type (the on-disk codes, which differ
// from the Windows Media API's enumeration).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "asf_buffer.h"

namespace vlm::asf {

enum AttributeType : uint16_t {
  kTypeString = 0,
  kTypeBytes = 1,
  kTypeBool = 2,
  kTypeDword = 3,
  kTypeQword = 4,
  kTypeWord = 5,
  kTypeGuid = 6,
};

struct AsfAttribute {
  std::u16string name;
  uint16_t type = kTypeString;
  Bytes value;
  uint16_t language = 0;  // Metadata Library only
  uint16_t stream = 0;    // Metadata and Metadata Library

  // The value as text: strings up to their terminator, numbers (BOOL, WORD,
  // DWORD, QWORD) in decimal; nothing for byte arrays and GUIDs.
  std::optional<std::u16string> Text() const;
  // Stores text. A number attribute keeps its type when the text is a
  // decimal number that fits its width; otherwise it becomes a string.
  void SetText(std::u16string_view text);
};

// The value of a string attribute: the text and its terminator.
Bytes EncodeStringValue(std::u16string_view text);

}  // namespace vlm::asf
