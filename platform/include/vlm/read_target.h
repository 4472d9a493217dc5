// What a read must know of the file a name leads to before it begins: the
// name with its symbolic links resolved (a later write is held to that
// file), the file's state as the read starts, and its length.
#pragma once
#include <cstdint>
#include <string>

#include "vlm/write_lock.h"

namespace vlm {

struct ReadTarget {
  std::string path;       // links resolved, as ResolvedTarget gives it
  FileSnapshot snapshot;  // as SnapshotOf(path) gives it
  int64_t length = -1;    // as FileLength gives it: -1 unless a regular file that opens
};

// The same three answers as ResolvedTarget, SnapshotOf and FileLength, from
// one open when no component of the name is a symbolic link (the common
// case), instead of a readlink per component, a stat and a second open.
// With `kept`, a regular file opened that way stays open for the read and
// its descriptor is handed over there (the caller closes it); otherwise, and
// for anything else, *kept is -1.
ReadTarget ExamineForRead(const std::string& path, int* kept = nullptr);

}  // namespace vlm
