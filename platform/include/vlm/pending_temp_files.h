// The named temporary files of writes in progress, so that a host's handler
// of SIGINT and SIGTERM can remove them before the process ends.
#pragma once

namespace vlm {

// Removes every named temporary file of a write in progress. Safe to call
// from a signal handler (it only reads fixed slots and calls unlinkat).
void RemovePendingTempFiles() noexcept;

// For the write helpers: notes a temporary name in a directory (-1 when
// every slot is taken; the next write of its file then removes it), and
// forgets it once it is renamed or removed.
int NotePendingTempFile(int dirFd, const char* leaf) noexcept;
void ForgetPendingTempFile(int slot) noexcept;

}  // namespace vlm
