#include "module_lock.h"

#include <atomic>

namespace vlm::asf {
namespace {
std::atomic<int32_t> g_locks{0};
}

void LockModule() { ++g_locks; }
void UnlockModule() { --g_locks; }
bool ModuleInUse() { return g_locks.load() != 0; }

}  // namespace vlm::asf
