// The module's lock count: live objects and the hosts' LockServer calls.
// DllCanUnloadNow answers yes only when it is 0.
#pragma once
#include "vlm/module_lock.h"

namespace vlm::asf {
ModuleLock& WmaModuleLock();
}  // namespace vlm::asf
