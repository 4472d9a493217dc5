// Fault injection for writers: while armed, the N-th call that changes a file
// (write, pwrite, writev, fwrite, copy_file_range, ftruncate, truncate, fsync,
// rename, renameat, renameat2, linkat, and mkostemp and open or openat with
// O_TMPFILE, which make the temporary files) fails as if the disk were full
// or the directory unwritable. Writes to standard output and error are
// never counted. Tests arm it for N = 1, 2, ... until a run passes every
// call, checking after each failed run that the original file is intact.
#pragma once

namespace vlmtest {

class FailingWrites {
 public:
  explicit FailingWrites(int failAt);
  ~FailingWrites();
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;
  // How many file-changing calls were seen while armed.
  int calls() const;
  // Whether the armed call was reached (so the run saw a failure).
  bool triggered() const;
};

}  // namespace vlmtest
