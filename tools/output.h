// The one writer of the command's output while files are worked on. Each
// file's record is written whole and flushed under one lock, so the progress
// bar never cuts into it and an interrupt never leaves half a line. When
// standard output is no terminal (a file, a pipe, a device), whole records
// are gathered and written in blocks of 64 KiB, and at once when they have
// waited a tenth of a second, so a reader of a slow run still sees them; a
// terminal gets each record at once.
#pragma once
#include <chrono>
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
  // While at once (the files come slowly), each record is written as it
  // comes; setting it writes what was gathered.
  void WriteAtOnce(bool atOnce);
  // The bar in use (null for none); its owner keeps it alive while set.
  void SetProgress(ProgressBar* bar);
  void Advance(size_t done, size_t total, bool final);
  // For the interrupt: waits a moment for a record being written to end,
  // writes the whole records gathered, then clears the bar. Output stays
  // locked afterwards. A reader that takes no more can hold this write:
  // the caller bounds the time it waits for it.
  void StopForExit();

 private:
  bool Gathers();
  void WritePending();

  std::timed_mutex mutex_;
  ProgressBar* bar_ = nullptr;
  std::string pending_;  // whole records not written yet
  std::chrono::steady_clock::time_point pendingSince_;
  int gathers_ = -1;     // whether records are gathered; -1 until known
  bool atOnce_ = false;
};

}  // namespace tool
