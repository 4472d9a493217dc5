// The module's lock count: live objects and the hosts' LockServer calls.
// DllCanUnloadNow answers yes only when it is 0.
#pragma once
#include <cstdint>

namespace vlm::asf {
void LockModule();
void UnlockModule();
bool ModuleInUse();
}  // namespace vlm::asf
