#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "interrupts.h"

namespace tool {

Output& Output::Get() {
  static Output output;
  return output;
}

void Output::Emit(const std::string& out, const std::string& err) {
  std::lock_guard<std::timed_mutex> lock(mutex_);
  if (bar_) bar_->Clear();
  if (!out.empty()) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::fflush(stdout) != 0 && errno == EPIPE) {
      // Nobody reads on: stop as SIGPIPE would, but with the bar cleared.
      if (bar_) bar_->Clear();
      RemoveTemporaryFiles();
      ::_exit(128 + SIGPIPE);
    }
  }
  if (!err.empty()) {
    std::fwrite(err.data(), 1, err.size(), stderr);
    std::fflush(stderr);
  }
}

void Output::SetProgress(ProgressBar* bar) {
  std::lock_guard<std::timed_mutex> lock(mutex_);
  if (bar_ && !bar) bar_->Clear();
  bar_ = bar;
}

void Output::Advance(size_t done) {
  std::lock_guard<std::timed_mutex> lock(mutex_);
  if (bar_) bar_->Advance(done);
}

void Output::StopForExit() {
  // A writer blocked on a full pipe must not hold the exit forever.
  bool locked = mutex_.try_lock_for(std::chrono::seconds(2));
  if (bar_) bar_->Clear();
  (void)locked;
}

}  // namespace tool
