/*
 * Keeps one atomic count, zero at first, shared by reference.
 */
#include "core/server_lock.h"

namespace vlm {
std::atomic<int32_t>& ServerLockCount() {
  static std::atomic<int32_t> count{0};
  return count;
}
}  // namespace vlm
