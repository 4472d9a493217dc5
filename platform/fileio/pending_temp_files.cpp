#include "vlm/pending_temp_files.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace vlm {
namespace {

// Fixed slots, never allocated: a signal handler may read them at any time.
struct Slot {
  std::atomic<int> state{0};  // 0 free, 1 being filled, 2 names a file
  int dirFd = -1;
  char leaf[NAME_MAX + 1] = {};
};
constexpr int kSlots = 32;
constinit Slot gSlots[kSlots];

}  // namespace

void RemovePendingTempFiles() noexcept {
  for (Slot& s : gSlots)
    if (s.state.load() == 2) ::unlinkat(s.dirFd, s.leaf, 0);
}

int NotePendingTempFile(int dirFd, const char* leaf) noexcept {
  size_t n = std::strlen(leaf);
  if (n > NAME_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (!gSlots[i].state.compare_exchange_strong(expected, 1)) continue;
    gSlots[i].dirFd = dirFd;
    std::memcpy(gSlots[i].leaf, leaf, n + 1);
    gSlots[i].state.store(2);
    return i;
  }
  return -1;
}

void ForgetPendingTempFile(int slot) noexcept {
  if (slot >= 0 && slot < kSlots) gSlots[slot].state.store(0);
}

}  // namespace vlm
