#include "state/tag_text.h"

#include <cstring>

#include "vlm/codepage.h"

namespace vlm {

HRESULT TagText::AssignWide(std::u16string_view text) {
  // An empty text stays the string it is: a reset of every field costs no allocation.
  if (text.empty() && s_ && SysStringLen(s_) == 0) return S_OK;
  BSTR n = SysAllocStringLen(text.data(), (UINT)text.size());
  SysFreeString(s_);
  s_ = n;
  return n ? S_OK : E_OUTOFMEMORY;
}

HRESULT TagText::AssignAnsi(const char* text) {
  if (!text) {
    SysFreeString(s_);
    s_ = nullptr;
    return S_OK;
  }
  return AssignWide(AnsiToWide(std::string_view(text, std::strlen(text))));
}

HRESULT TagText::AssignUtf8(std::string_view text) {
  if (auto w = Utf8ToWide(text)) return AssignWide(*w);
  return AssignWide(AnsiToWide(text));
}

HRESULT TagText::Put(BSTR value) {
  if (value && value == s_) return S_OK;
  return AssignWide(UpToZero(BstrView(value)));
}

HRESULT TagText::Get(BSTR* out) const {
  if (!out) return E_POINTER;
  // A copy that cannot be made hands back null, still with success.
  *out = s_ ? SysAllocStringLen(s_, SysStringLen(s_)) : nullptr;
  return S_OK;
}

std::string TagText::ToAnsi() const { return WideToAnsi(view()); }
std::string TagText::ToUtf8() const { return WideToUtf8(view()); }

}  // namespace vlm
