// A progress bar on standard error: files done, files per second and the time
// left. Only when standard error is a terminal (never into a pipe or a file,
// and never into standard output); redrawn at most ten times a second.
// Callers hold the output lock (see output.h) around every call.
#pragma once
#include <chrono>
#include <cstddef>

namespace tool {

class ProgressBar {
 public:
  // total: the files known at the start (the bar is for more than one).
  ProgressBar(size_t total, bool wanted);
  // done of total files known so far; final once no more can come.
  void Advance(size_t done, size_t total, bool final);
  // Takes the bar off the screen (before output, at the end, on interrupt).
  // Async-signal-safe.
  void Clear();
  bool shown() const { return drawn_; }

 private:
  size_t total_;
  bool enabled_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_, last_;
  size_t done_ = 0;
};

}  // namespace tool
