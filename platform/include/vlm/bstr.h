// Automation strings: 16-bit units, a 32-bit byte length stored just before
// the pointer, always zero-terminated. A null BSTR is a valid, empty value.
#pragma once
#include <string>
#include <string_view>
#include "vlm/types.h"

VLM_EXPORT BSTR SysAllocString(const OLECHAR* text) noexcept;
VLM_EXPORT BSTR SysAllocStringLen(const OLECHAR* text, UINT length) noexcept;
VLM_EXPORT void SysFreeString(BSTR text) noexcept;
VLM_EXPORT UINT SysStringLen(BSTR text) noexcept;
VLM_EXPORT UINT SysStringByteLen(BSTR text) noexcept;

namespace vlm {

// One empty string that any number of holders share: it is never allocated
// nor freed (SysFreeString leaves it alone), and writing into it faults.
BSTR SharedEmptyBstr();

inline std::u16string_view BstrView(BSTR s) {
  return s ? std::u16string_view(s, SysStringLen(s)) : std::u16string_view();
}

// The text up to its first zero character: a host's string may hold zeros,
// and what follows the first one is no part of the value.
inline std::u16string_view UpToZero(std::u16string_view s) {
  size_t z = s.find(u'\0');
  return z == std::u16string_view::npos ? s : s.substr(0, z);
}

// Owns one BSTR; frees it on destruction.
class Bstr {
 public:
  Bstr() = default;
  // The empty (non-null) string without an allocation of its own, for
  // holders of many texts that are mostly empty. release() still hands out
  // a string of the caller's own.
  static Bstr SharedEmpty() { return Bstr(SharedEmptyBstr()); }
  explicit Bstr(BSTR adopt) : s_(adopt) {}
  explicit Bstr(std::u16string_view text) : s_(SysAllocStringLen(text.data(), (UINT)text.size())) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
  Bstr& operator=(Bstr&& o) noexcept {
    if (this != &o) {
      SysFreeString(s_);
      s_ = o.s_;
      o.s_ = nullptr;
    }
    return *this;
  }
  ~Bstr() { SysFreeString(s_); }
  BSTR get() const { return s_; }
  BSTR* out() {
    SysFreeString(s_);
    s_ = nullptr;
    return &s_;
  }
  BSTR release() {
    BSTR r = s_;
    s_ = nullptr;
    return r == SharedEmptyBstr() ? SysAllocStringLen(nullptr, 0) : r;
  }
  std::u16string_view view() const { return BstrView(s_); }

 private:
  BSTR s_ = nullptr;
};

}  // namespace vlm
