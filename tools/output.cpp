#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "interrupts.h"

namespace tool {
namespace {

// Records are written when this much has gathered, or when the first of
// them has waited this long.
constexpr size_t kGathered = 64 * 1024;
constexpr std::chrono::milliseconds kLongestWait(100);

}  // namespace

Output& Output::Get() {
  static Output output;
  return output;
}

Output::~Output() {
  if (!pending_.empty()) WritePending();
}

bool Output::Gathers() {
  if (gathers_ < 0) {
    gathers_ = !::isatty(STDOUT_FILENO);
  }
  return gathers_ == 1;
}

void Output::WritePending() {
  // Straight to the descriptor: a block this large would pass the stream's
  // buffer anyway, and its error would not be seen by the flush.
  std::fflush(stdout);
  size_t written = 0;
  while (written < pending_.size()) {
    ssize_t n = ::write(STDOUT_FILENO, pending_.data() + written, pending_.size() - written);
    if (n > 0) {
      written += (size_t)n;
    } else if (n < 0 && errno == EPIPE) {
      // Nobody reads on: stop as SIGPIPE would, but with the bar cleared.
      if (bar_) bar_->Clear();
      RemoveTemporaryFiles();
      ::_exit(128 + SIGPIPE);
    } else if (n == 0 || errno != EINTR) {
      break;  // a full disk or a closed descriptor: the records are lost, as with any writer
    }
  }
  pending_.clear();
}

void Output::Emit(const std::string& out, const std::string& err) {
  std::lock_guard<std::timed_mutex> lock(mutex_);
  if (Gathers() && err.empty() && !atOnce_) {
    const auto now = std::chrono::steady_clock::now();
    if (pending_.empty()) pendingSince_ = now;
    pending_ += out;
    if (pending_.size() < kGathered && now - pendingSince_ < kLongestWait) return;
  } else {
    pending_ += out;
  }
  if (bar_) bar_->Clear();
  if (!pending_.empty()) WritePending();
  if (!err.empty()) {
    std::fwrite(err.data(), 1, err.size(), stderr);
    std::fflush(stderr);
  }
}

void Output::Flush() {
  std::lock_guard<std::timed_mutex> lock(mutex_);
  if (pending_.empty()) return;
  if (bar_) bar_->Clear();
  WritePending();
}

void Output::WriteAtOnce(bool atOnce) {
  std::lock_guard<std::timed_mutex> lock(mutex_);
  atOnce_ = atOnce;
  if (!atOnce || pending_.empty()) return;
  if (bar_) bar_->Clear();
  WritePending();
}

void Output::SetProgress(ProgressBar* bar) {
  std::lock_guard<std::timed_mutex> lock(mutex_);
  if (bar_ && !bar) bar_->Clear();
  bar_ = bar;
}

void Output::Advance(size_t done, size_t total, bool final) {
  std::lock_guard<std::timed_mutex> lock(mutex_);
  if (bar_) bar_->Advance(done, total, final);
}

void Output::StopForExit() {
  // A writer blocked on a full pipe must not hold the exit forever.
  bool locked = mutex_.try_lock_for(std::chrono::seconds(2));
  if (bar_) bar_->Clear();
  if (locked && !pending_.empty()) WritePending();
}

}  // namespace tool
