// The one writer of the command's output while files are worked on. Each
// file's record is written whole and flushed under one lock, so the progress
// bar never cuts into it and an interrupt never leaves half a line.
#pragma once
#include <mutex>
#include <string>

#include "progress_bar.h"

namespace tool {

class Output {
 public:
  static Output& Get();
  // Writes a record to standard output and a message to standard error,
  // clearing the bar first and drawing it again after.
  void Emit(const std::string& out, const std::string& err);
  // The bar in use (null for none); its owner keeps it alive while set.
  void SetProgress(ProgressBar* bar);
  void Advance(size_t done);
  // For the interrupt: waits a moment for a record being written to end,
  // then clears the bar. Output stays locked afterwards.
  void StopForExit();

 private:
  std::timed_mutex mutex_;
  ProgressBar* bar_ = nullptr;
};

}  // namespace tool
