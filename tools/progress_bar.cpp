/*
 * Draws one line of progress on standard error and redraws it in place with a carriage return.
 * Advance stores the counts even when nothing is shown, and Clear erases the line only after a
 * write has put one there, so calling it twice does no harm.
 */
#include "progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace tool {

ProgressBar::ProgressBar(size_t total, bool wanted)
    : total_(total), enabled_(wanted && total > 1 && isatty(STDERR_FILENO)), start_(std::chrono::steady_clock::now()) {}

void ProgressBar::Advance(size_t done, size_t total, bool final) {
  done_ = done;
  // Raising the total to at least done keeps the unsigned subtraction below from wrapping.
  total_ = std::max(total, done);
  if (!enabled_) return;
  auto now = std::chrono::steady_clock::now();
  // Nothing for quick runs, then at most ten redraws a second.
  if (now - start_ < std::chrono::milliseconds(300) || now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  double seconds = std::chrono::duration<double>(now - start_).count();
  double rate = seconds > 0 ? done / seconds : 0;
  // With 50 of 200 files done in 10 seconds the rate is 5, so 150 / 5 gives 30 seconds, shown as
  // 0:30.
  long left = rate > 0 ? (long)((total_ - done) / rate + 0.5) : 0;
  struct winsize ws {};
  int columns = ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col ? ws.ws_col : 80;
  char tail[96];
  std::snprintf(tail, sizeof tail, " %3zu%% %zu/%zu%s %.1f files/s ETA %ld:%02ld", total_ ? done * 100 / total_ : 100,
                done, total_, final ? "" : "+", rate, left / 60, left % 60);
  // The 3 covers the two brackets and one spare column, so the line does not wrap.
  int width = columns - (int)std::string(tail).size() - 3;
  if (width > 40) width = 40;
  std::string line = "\r";
  if (width >= 10) {
    int filled = (int)(total_ ? done * (size_t)width / total_ : width);
    line += "[" + std::string((size_t)filled, '#') + std::string((size_t)(width - filled), ' ') + "]";
  }
  line += tail;
  line += "\033[K";
  if (::write(STDERR_FILENO, line.data(), line.size()) > 0) drawn_ = true;
}

void ProgressBar::Clear() {
  if (!drawn_) return;
  static const char kClear[] = "\r\033[K";
  if (::write(STDERR_FILENO, kClear, sizeof kClear - 1) > 0) drawn_ = false;
}

}  // namespace tool
