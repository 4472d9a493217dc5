#include "state/tag_text.h"

#include <cstring>

#include "vlm/codepage.h"

namespace vlm {

HRESULT TagText::AssignWide(std::u16string_view text) {
  // An empty text stays the string it is: a reset of every field costs no allocation.
  if (text.empty() && s_.get() && s_.view().empty()) return S_OK;
  s_ = Bstr(text);
  return s_.get() ? S_OK : E_OUTOFMEMORY;
}

HRESULT TagText::AssignAnsi(const char* text) {
  if (!text) {
    s_ = Bstr();
    return S_OK;
  }
  return AssignWide(AnsiToWide(std::string_view(text, std::strlen(text))));
}

HRESULT TagText::AssignUtf8(std::string_view text) {
  if (auto w = Utf8ToWide(text)) return AssignWide(*w);
  return AssignWide(AnsiToWide(text));
}

HRESULT TagText::Put(BSTR value) {
  if (value && value == s_.get()) return S_OK;
  return AssignWide(UpToZero(BstrView(value)));
}

HRESULT TagText::Get(BSTR* out) const {
  if (!out) return E_POINTER;
  // A copy that cannot be made hands back null, still with success.
  *out = s_.get() ? SysAllocStringLen(s_.get(), SysStringLen(s_.get())) : nullptr;
  return S_OK;
}

std::string TagText::ToAnsi() const { return WideToAnsi(view()); }
std::string TagText::ToUtf8() const { return WideToUtf8(view()); }

}  // namespace vlm
