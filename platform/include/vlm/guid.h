// 128-bit identities and their registry text form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
#pragma once
#include <string>
#include "vlm/types.h"

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

namespace vlm {
// Upper-case text in braces, as the registry stores class identities.
std::string GuidToString(const GUID& g);
// Accepts the braced form, case-insensitively; false on anything else.
bool GuidFromString(const std::string& text, GUID* out);
}  // namespace vlm

VLM_EXPORT int StringFromGUID2(const GUID* g, OLECHAR* buffer, int capacity) noexcept;
VLM_EXPORT HRESULT CLSIDFromString(const OLECHAR* text, CLSID* out);
