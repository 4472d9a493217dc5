// The component module's lock count and the mutex of its first-time work.
#pragma once
#include <mutex>

#include "vlm/module_lock.h"

namespace vlm {
ModuleLock& ComponentModuleLock();
// Guards the first load of the type information.
std::mutex& ServerMutex();
}  // namespace vlm
