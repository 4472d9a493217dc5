/*
 * Allocates, measures and frees length-prefixed UTF-16 strings. Allocation puts the byte count in
 * the four bytes before the returned pointer, and the length and free functions step back by four
 * to reach it. A static empty string has the same layout, so it can be measured like the others.
 */
#include "vlm/bstr.h"

#include <cstdlib>
#include <cstring>

// Layout: [u32 byte length][units...][u16 zero]; the BSTR points at the units.
VLM_EXPORT BSTR SysAllocStringLen(const OLECHAR* text, UINT length) noexcept {
  // The largest length accepted, 1073741819, needs 2147483638 bytes of text, which with prefix and
  // terminator stays below 2^31.
  if (length > (0x7FFFFFFFu - 8) / 2) return nullptr;
  size_t bytes = (size_t)length * 2;
  auto* block = static_cast<uint8_t*>(std::malloc(4 + bytes + 2));
  if (!block) return nullptr;
  uint32_t len32 = (uint32_t)bytes;
  std::memcpy(block, &len32, 4);
  BSTR s = reinterpret_cast<BSTR>(block + 4);
  if (text)
    std::memcpy(s, text, bytes);
  else
    std::memset(s, 0, bytes);
  s[length] = 0;
  return s;
}

VLM_EXPORT BSTR SysAllocString(const OLECHAR* text) noexcept {
  if (!text) return nullptr;
  UINT n = 0;
  while (text[n]) ++n;
  return SysAllocStringLen(text, n);
}

namespace vlm {
namespace {
// Laid out as an allocated string is: the byte length, then the units.
struct alignas(4) EmptyString {
  uint32_t byteLength = 0;
  OLECHAR zero = 0;
};
const EmptyString kSharedEmpty;
}  // namespace

BSTR SharedEmptyBstr() { return const_cast<BSTR>(&kSharedEmpty.zero); }
}  // namespace vlm

VLM_EXPORT void SysFreeString(BSTR text) noexcept {
  // The shared empty string is not heap memory, so it must not reach free.
  if (text && text != vlm::SharedEmptyBstr()) std::free(reinterpret_cast<uint8_t*>(text) - 4);
}

VLM_EXPORT UINT SysStringByteLen(BSTR text) noexcept {
  if (!text) return 0;
  uint32_t len32;
  std::memcpy(&len32, reinterpret_cast<uint8_t*>(text) - 4, 4);
  return len32;
}

VLM_EXPORT UINT SysStringLen(BSTR text) noexcept { return SysStringByteLen(text) / 2; }
