#include "mpeg/file_window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "vlm/fileutil.h"

namespace vlm {

namespace {
constexpr int64_t kPage = 4096;
}  // namespace

// Only a regular file has a length, and nothing is read from anything else.
FileWindow::FileWindow(const ByteSource& file, size_t window) : file_(file) {
  if (!ok()) return;
  size_ = std::max<int64_t>(file_.Length(), 0);
  if (size_ > (int64_t)window && file_.Descriptor() >= 0)
    ::posix_fadvise(file_.Descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
  // Never more memory than the file could fill.
  largest_ = std::max<size_t>(1, (size_t)std::min<int64_t>((int64_t)window, std::max<int64_t>(size_, 1)));
  capacity_ = std::min(largest_, kFirstWindow);
}

size_t FileWindow::ReadDirect(int64_t offset, void* out, size_t n) {
  if (!ok() || offset < 0 || offset >= size_ || n == 0) return 0;
  n = (size_t)std::min<int64_t>((int64_t)n, size_ - offset);
  const size_t got = file_.ReadAt((uint64_t)offset, out, n);
  bytesRead_ += got;
  return got;
}

size_t FileWindow::HeldFrom(int64_t offset, size_t n) const {
  if (offset < start_ || (uint64_t)(offset - start_) >= filled_) return 0;
  return std::min(n, filled_ - (size_t)(offset - start_));
}

void FileWindow::Widen(size_t n) {
  size_t wider = capacity_;
  do wider = std::min(wider * 2, largest_);
  while (wider < n && wider < largest_);
  capacity_ = wider;
}

size_t FileWindow::Slide(int64_t offset, size_t n, const uint8_t*& data) {
  if (!ok() || offset < 0 || offset >= size_ || n == 0) return 0;
  n = std::min(n, largest_);
  // Room for the largest window at once: a window that widens then moves
  // nothing, and the pages beyond what it reads are never touched.
  buffer_.Reserve(largest_);
  const int64_t end = start_ + (int64_t)filled_;
  if (filled_ > 0 && offset >= start_ && end >= size_) {
    // The window holds the file up to its end: there is nothing to read on.
    data = buffer_.data() + (offset - start_);
    return HeldFrom(offset, n);
  }
  const int64_t behind = (int64_t)std::min(kKeepBehind, largest_ - n);
  if (filled_ > 0 && offset >= start_ && offset <= end + behind) {
    // Forward over the window's end (or a little beyond it, as from one frame
    // to the next): read on from where it ends, so that a pass reads each
    // byte once. A window that may still widen does so and keeps all it
    // holds (a walk after the search starts again near the head); at its
    // largest it keeps only its last bytes.
    // What the window must span: up to the view's end, or the file's.
    const size_t span = (size_t)(std::min<int64_t>(offset + (int64_t)n, size_) - start_);
    if (capacity_ < largest_) Widen(span);
    const int64_t keepFrom = span <= capacity_ ? start_ : std::clamp(offset - behind, start_, end);
    const size_t kept = (size_t)(end - keepFrom);
    if (keepFrom != start_) std::memmove(buffer_.data(), buffer_.data() + (keepFrom - start_), kept);
    start_ = keepFrom;
    filled_ = kept;
    // Up to a page boundary when that still holds the view, so that the
    // reads after this one start on one.
    int64_t want = (int64_t)(capacity_ - kept);
    const int64_t aligned = (end + want) / kPage * kPage - end;
    if (aligned >= offset + (int64_t)n - end) want = aligned;
    filled_ += ReadDirect(end, buffer_.data() + kept, (size_t)want);
  } else {
    // Elsewhere: a window of at least n bytes from there.
    if (n > capacity_) Widen(n);
    start_ = offset;
    filled_ = ReadDirect(offset, buffer_.data(), capacity_);
  }
  const size_t held = HeldFrom(offset, n);
  if (held) data = buffer_.data() + (offset - start_);
  return held;
}

size_t FileWindow::ReadAt(int64_t offset, void* out, size_t n) {
  if (n > largest_) return ReadAside(offset, out, n);
  const uint8_t* data = nullptr;
  const size_t got = View(offset, n, data);
  if (got) std::memcpy(out, data, got);
  return got;
}

size_t FileWindow::ReadAside(int64_t offset, void* out, size_t n) {
  const size_t held = HeldFrom(offset, n);
  if (held) std::memcpy(out, buffer_.data() + (offset - start_), held);
  if (held == n) return n;
  return held + ReadDirect(offset + (int64_t)held, static_cast<uint8_t*>(out) + held, n - held);
}

}  // namespace vlm
