/*
 * Converts GUIDs to and from their 38-character braced text. The exported functions check their
 * pointers, pass the work to the std::string converters and catch exceptions at the boundary.
 * Writing gives upper-case digits; reading takes either case.
 */
#include "vlm/guid.h"

#include <cstdio>

#include "vlm/hresult.h"
#include "vlm/interface_guard.h"

namespace vlm {

std::string GuidToString(const GUID& g) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
  return buf;
}

static int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Checks length, braces and dashes first, then the 32 digits; out is written only once all have
// passed, so a failure leaves it as it was.
bool GuidFromString(const std::string& t, GUID* out) {
  // {8-4-4-4-12}
  if (t.size() != 38 || t[0] != '{' || t[37] != '}' || t[9] != '-' || t[14] != '-' || t[19] != '-' ||
      t[24] != '-')
    return false;
  auto hex = [&](size_t pos, int digits, uint64_t* v) {
    *v = 0;
    for (int i = 0; i < digits; ++i) {
      int h = HexValue(t[pos + i]);
      if (h < 0) return false;
      *v = (*v << 4) | (uint64_t)h;
    }
    return true;
  };
  uint64_t v;
  GUID g{};
  if (!hex(1, 8, &v)) return false;
  g.Data1 = (uint32_t)v;
  if (!hex(10, 4, &v)) return false;
  g.Data2 = (uint16_t)v;
  if (!hex(15, 4, &v)) return false;
  g.Data3 = (uint16_t)v;
  // The last two groups fill Data4 byte by byte in text order; the jump from 22 to 25 steps over
  // the dash at 24.
  static const size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!hex(bytePos[i], 2, &v)) return false;
    g.Data4[i] = (uint8_t)v;
  }
  *out = g;
  return true;
}

}  // namespace vlm

VLM_EXPORT int StringFromGUID2(const GUID* g, OLECHAR* buffer, int capacity) noexcept try {
  if (!g || !buffer) return 0;
  std::string s = vlm::GuidToString(*g);
  // Success needs 39 units, 38 characters and the terminator; a capacity of 38 returns 0.
  if (capacity < (int)s.size() + 1) return 0;
  for (size_t i = 0; i < s.size(); ++i) buffer[i] = (OLECHAR)s[i];
  buffer[s.size()] = 0;
  return (int)s.size() + 1;
} catch (...) {
  return 0;  // as for a buffer too small: nothing written
}

VLM_EXPORT HRESULT CLSIDFromString(const OLECHAR* text, CLSID* out) try {
  if (!text || !out) return E_POINTER;
  std::string s;
  for (const OLECHAR* p = text; *p; ++p) {
    if (*p > 0x7F) return CO_E_CLASSSTRING;
    s.push_back((char)*p);
    // Stops copying overlong text early; anything beyond 38 characters would fail in
    // GuidFromString anyway.
    if (s.size() > 64) return CO_E_CLASSSTRING;
  }
  return vlm::GuidFromString(s, out) ? S_OK : CO_E_CLASSSTRING;
} catch (...) {
  return vlm::FailureOfCaughtException();
}
