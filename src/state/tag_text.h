// One tag text field of the component: an owned automation string that may
// be null. Puts and gets follow the property rules of the interface.
#pragma once
#include <string>
#include <string_view>
#include "vlm/bstr.h"
#include "vlm/hresult.h"

namespace vlm {

class TagText {
 public:
  TagText() = default;
  TagText(const TagText&) = delete;
  TagText& operator=(const TagText&) = delete;

  // The empty (non-null) text.
  HRESULT AssignEmpty() { return AssignWide(std::u16string_view()); }
  // A copy of the given characters, all of them.
  HRESULT AssignWide(std::u16string_view text);
  // 8-bit text in the ANSI code page up to its zero byte; null stays null.
  HRESULT AssignAnsi(const char* text);
  // UTF-8 text; invalid UTF-8 falls back to the ANSI code page.
  HRESULT AssignUtf8(std::string_view text);
  // Property put: the same string changes nothing, a null string stores the
  // empty text, otherwise a copy up to the first zero character.
  HRESULT Put(BSTR value);
  // Property get: a copy of every character, or null when the field is null.
  HRESULT Get(BSTR* out) const;

  bool isNull() const { return s_.get() == nullptr; }
  std::u16string_view view() const { return s_.view(); }
  // The text in the ANSI code page (unrepresentable characters become '?').
  std::string ToAnsi() const;
  std::string ToUtf8() const;

 private:
  Bstr s_;
};

}  // namespace vlm
