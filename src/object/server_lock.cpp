/*
 * Function-local statics: built once, on first use, even with several threads.
 */
#include "object/server_lock.h"

namespace vlm {
ModuleLock& ComponentModuleLock() {
  static ModuleLock lock;
  return lock;
}

std::mutex& ServerMutex() {
  static std::mutex mutex;
  return mutex;
}
}  // namespace vlm
