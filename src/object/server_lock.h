// The module's lock count: live objects plus the host's locks on the class
// factory. The module may be unloaded only while it is 0.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

namespace vlm {
std::atomic<int32_t>& ServerLockCount();
// Guards the first making of the class factory and the first load of the
// type information.
std::mutex& ServerMutex();
}  // namespace vlm
