#include "vlm/muldiv.h"

VLM_EXPORT int32_t MulDiv(int32_t a, int32_t b, int32_t c) noexcept {
  if (c == 0) return -1;
  int64_t num = (int64_t)a * (int64_t)b;
  // Round half away from zero, as the platform's MulDiv does.
  int64_t half = (c > 0 ? (int64_t)c : -(int64_t)c) / 2;
  bool negative = (num < 0) != (c < 0);
  int64_t absNum = num < 0 ? -num : num;
  int64_t absC = c < 0 ? -(int64_t)c : (int64_t)c;
  int64_t q = (absNum + half) / absC;
  if (negative) q = -q;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return (int32_t)q;
}
