#include "object/server_lock.h"

namespace vlm {
std::atomic<int32_t>& ServerLockCount() {
  static std::atomic<int32_t> count{0};
  return count;
}

std::mutex& ServerMutex() {
  static std::mutex mutex;
  return mutex;
}
}  // namespace vlm
