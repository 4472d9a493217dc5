// A progress bar on standard error, shown only when it is a terminal and the
// work is more than a screenful; nothing at all when piped.
#pragma once
#include <cstddef>

namespace tool {

class ProgressBar {
 public:
  explicit ProgressBar(size_t total);
  ~ProgressBar();
  void Advance(size_t done);

 private:
  size_t total_;
  bool shown_;
  int lastPercent_ = -1;
};

}  // namespace tool
