#include "vlm/file_snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "vlm/fileutil.h"

namespace vlm {
namespace {

// Tags, their headers and the small text frames lie in the first and the
// last stretch of every format written here.
constexpr int64_t kMarkedStretch = 64 * 1024;

int64_t Nanoseconds(const struct statx_timestamp& t) { return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec; }

}  // namespace

FileSnapshot SnapshotOf(int fd) {
  FileSnapshot s;
  struct statx st;
  if (fd < 0 || ::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &st) != 0 || !S_ISREG(st.stx_mode))
    return s;
  s.dev = ((uint64_t)st.stx_dev_major << 32) | st.stx_dev_minor;
  s.ino = st.stx_ino;
  s.birthNs = (st.stx_mask & STATX_BTIME) ? Nanoseconds(st.stx_btime) : 0;
  s.size = (int64_t)st.stx_size;
  s.mtimeNs = Nanoseconds(st.stx_mtime);
  s.ctimeNs = Nanoseconds(st.stx_ctime);
  return s;
}

uint64_t MixIntoMark(uint64_t h, const uint8_t* data, size_t size) {
  // Eight bytes a step: a mark is taken on every read.
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    h = (h ^ word) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3ull;
  return h;
}

uint64_t ContentMarkOf(int fd, int64_t size) {
  uint64_t h = 0xcbf29ce484222325ull ^ (uint64_t)size;
  if (fd < 0 || size <= 0) return h;
  std::vector<uint8_t> buf((size_t)std::min<int64_t>(size, kMarkedStretch));
  auto add = [&](int64_t at) { h = MixIntoMark(h, buf.data(), ReadAt(fd, buf.data(), buf.size(), at)); };
  add(0);
  if (size > kMarkedStretch) add(std::max<int64_t>(kMarkedStretch, size - kMarkedStretch));
  return h;
}

}  // namespace vlm
