#include "progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace tool {

ProgressBar::ProgressBar(size_t total) : total_(total), shown_(false) {
  if (!isatty(STDERR_FILENO)) return;
  struct winsize ws {};
  size_t rows = ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row ? ws.ws_row : 24;
  shown_ = total > rows;
}

void ProgressBar::Advance(size_t done) {
  if (!shown_ || total_ == 0) return;
  int percent = (int)(done * 100 / total_);
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  std::string bar(40, ' ');
  for (int i = 0; i < percent * 40 / 100; ++i) bar[(size_t)i] = '#';
  std::fprintf(stderr, "\r[%s] %3d%% %zu/%zu", bar.c_str(), percent, done, total_);
  std::fflush(stderr);
}

ProgressBar::~ProgressBar() {
  if (shown_ && lastPercent_ >= 0) std::fputs("\r\033[K", stderr);
}

}  // namespace tool
