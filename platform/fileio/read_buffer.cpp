#include "vlm/read_buffer.h"

#include <algorithm>
#include <array>

namespace vlm {
namespace {

// Two readers of one file can be open at once (a probe inside a read); a
// thread keeps no more than that, and nothing above the largest window, so
// what it holds between files stays at a few MiB.
constexpr size_t kLargestKept = 1 << 20;
constexpr size_t kSmallest = 128 << 10;

// Sizes from a few powers of two, so that the spares soon fit every file
// and the reads of a batch stop allocating. One buffer serves every file
// up to the smallest size: its pages are touched once, by the largest of
// them, however many files of different sizes the thread reads.
size_t Rounded(size_t n) {
  if (n > kLargestKept) return n;
  size_t r = kSmallest;
  while (r < n) r *= 2;
  return r;
}

struct Spare {
  uint8_t* data = nullptr;
  size_t capacity = 0;
};

struct Spares {
  std::array<Spare, 2> slots{};
  ~Spares() {
    for (Spare& s : slots) delete[] s.data;
  }
};

thread_local Spares tSpares;

// The smallest spare that holds n bytes, taken out of the slots.
Spare TakeFitting(size_t n) {
  Spare* best = nullptr;
  for (Spare& s : tSpares.slots)
    if (s.data && s.capacity >= n && (!best || s.capacity < best->capacity)) best = &s;
  if (!best) return {};
  Spare taken = *best;
  *best = {};
  return taken;
}

// Kept in place of an empty slot or of a smaller spare; otherwise freed.
void GiveBack(Spare s) {
  if (!s.data) return;
  if (s.capacity <= kLargestKept) {
    Spare* smallest = &tSpares.slots[0];
    for (Spare& slot : tSpares.slots)
      if (!slot.data || slot.capacity < smallest->capacity) smallest = &slot;
    if (!smallest->data || smallest->capacity < s.capacity) std::swap(*smallest, s);
  }
  delete[] s.data;
}

}  // namespace

ReadBuffer::~ReadBuffer() { GiveBack({data_, capacity_}); }

void ReadBuffer::Reserve(size_t n) {
  if (n <= capacity_) return;
  Spare got = TakeFitting(n);
  if (!got.data) {
    const size_t size = Rounded(n);
    got = {new uint8_t[size], size};
  }
  GiveBack({data_, capacity_});
  data_ = got.data;
  capacity_ = got.capacity;
}

}  // namespace vlm
