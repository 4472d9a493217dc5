// What identifies a file's state without trusting a name or a clock: which
// file (inode and birth time, which stay with the file wherever its disk is
// mounted), how long, and when its contents and its inode last changed.
#pragma once
#include <cstddef>
#include <cstdint>

struct stat;

namespace vlm {

struct FileSnapshot {
  uint64_t dev = 0;  // within one process only: a disk may come back under another number
  uint64_t ino = 0;
  int64_t birthNs = 0;  // 0 where the file system keeps no birth time
  int64_t size = -1;    // -1: no regular file
  int64_t mtimeNs = 0;
  int64_t ctimeNs = 0;

  bool exists() const { return size >= 0; }
  // The same file, whatever state it is in.
  bool SameFile(const FileSnapshot& o) const {
    return exists() && o.exists() && dev == o.dev && ino == o.ino && birthNs == o.birthNs;
  }
  bool operator==(const FileSnapshot& o) const = default;
};

// The state of the regular file a descriptor is open on.
FileSnapshot SnapshotOf(int fd);

// A hash of the bytes where tags live (the head and the tail of the file):
// with the size and the change time it tells another writer's change even on
// a file system whose clock counts whole seconds.
uint64_t ContentMarkOf(int fd, int64_t size);

// The hash behind the marks: `h` with `size` bytes more.
uint64_t MixIntoMark(uint64_t h, const uint8_t* data, size_t size);

}  // namespace vlm
