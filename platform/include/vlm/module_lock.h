// A module's lock count: its live objects plus the hosts' LockServer locks.
// The module may be unloaded only while it is 0. Each module owns one
// instance (never a shared inline static: the dynamic linker would merge
// the counts of two modules into one).
#pragma once
#include <atomic>
#include <cstdint>

namespace vlm {

class ModuleLock {
 public:
  void ObjectMade() { objects_.fetch_add(1); }
  void ObjectGone() { objects_.fetch_sub(1); }
  void HostLock() { hostLocks_.fetch_add(1); }
  // An unlock without a lock is ignored: it would otherwise take away the
  // count of a live object and let the module unload under it.
  void HostUnlock() {
    int32_t held = hostLocks_.load();
    while (held > 0 && !hostLocks_.compare_exchange_weak(held, held - 1)) {
    }
  }
  bool InUse() const { return objects_.load() != 0 || hostLocks_.load() != 0; }

 private:
  std::atomic<int32_t> objects_{0};
  std::atomic<int32_t> hostLocks_{0};
};

}  // namespace vlm
