// The one writer of the command's output while files are worked on. Each
// file's record is written whole and flushed under one lock, so the progress
// bar never cuts into it and an interrupt never leaves half a line. Into a
// file (or a device that is no terminal) whole records are gathered and
// written some at a time; a terminal or a pipe gets each record at once.
#pragma once
#include <mutex>
#include <string>

#include "progress_bar.h"

namespace tool {

class Output {
 public:
  static Output& Get();
  ~Output();
  // Writes a record to standard output and a message to standard error,
  // clearing the bar first and drawing it again after. A message follows
  // every record given before it.
  void Emit(const std::string& out, const std::string& err);
  // Writes the records gathered so far.
  void Flush();
  // The bar in use (null for none); its owner keeps it alive while set.
  void SetProgress(ProgressBar* bar);
  void Advance(size_t done, size_t total, bool final);
  // For the interrupt: waits a moment for a record being written to end,
  // writes the whole records gathered, then clears the bar. Output stays
  // locked afterwards.
  void StopForExit();

 private:
  bool Gathers();
  void WritePending();

  std::timed_mutex mutex_;
  ProgressBar* bar_ = nullptr;
  std::string pending_;  // whole records not written yet
  int gathers_ = -1;     // whether records are gathered; -1 until known
};

}  // namespace tool
