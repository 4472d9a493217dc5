// Minimum, maximum and mean bit rate of a walk's counted frames but the last
// two, which may belong to a cut-off end or a trailing tag.
#pragma once
#include <cstdint>

#include "mpeg/frame_header.h"

namespace vlm {

class BitrateTally {
 public:
  void Add(int kbps) {
    const unsigned slot = (unsigned)kbps / frame_tables::kRateGrain;
    Count(slot);
    SetLatest(latest_, slot);
  }

  // The same in two parts, for a loop that finds the two latest afterwards:
  // every rate is a multiple of the grain, so a frame costs one increment of
  // its bin, and the two latest, only remembered, leave the bins at the end.
  void Count(unsigned slot) { ++counts_[slot]; }
  void SetLatest(unsigned older, unsigned latest) {
    older_ = older;
    latest_ = latest;
  }

  // Every frame counted so far (before Finish, which leaves out the last two).
  uint64_t Counted() const {
    uint64_t added = 0;
    for (uint64_t n : counts_) added += n;
    return added;
  }

  // Fills min, max and the mean rounded half up; false when nothing was counted.
  bool Finish(int32_t& minimum, int32_t& maximum, int32_t& mean) {
    const uint64_t added = Counted();
    if (added == 0) return false;
    // With at most two frames in all, they are all there is.
    if (added > 2) {
      --counts_[older_];
      --counts_[latest_];
    }
    int64_t count = 0, sum = 0;
    int lowest = -1, highest = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
      if (counts_[slot] == 0) continue;
      const int rate = slot * frame_tables::kRateGrain;
      if (lowest < 0) lowest = rate;
      highest = rate;
      count += (int64_t)counts_[slot];
      sum += (int64_t)counts_[slot] * rate;
    }
    minimum = lowest;
    maximum = highest;
    mean = (int32_t)((2 * sum + count) / (2 * count));
    return true;
  }

 private:
  static constexpr int kSlots = frame_tables::kHighestRate / frame_tables::kRateGrain + 1;
  uint64_t counts_[kSlots] = {};
  unsigned older_ = 0, latest_ = 0;
};

}  // namespace vlm
