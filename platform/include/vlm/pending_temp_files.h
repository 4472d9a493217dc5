// The named temporary files of writes in progress, so that a host's handler
// of SIGINT and SIGTERM can remove them before the process ends.
#pragma once

namespace vlm {

// Removes every named temporary file of a write in progress. Safe to call
// from a signal handler (it only reads fixed slots and calls unlink).
void RemovePendingTempFiles() noexcept;

// For the write helpers: notes a temporary name (-1 when every slot is
// taken; the file is then only removed by the next write's clean-up), and
// forgets it once it is renamed or removed.
int NotePendingTempFile(const char* path) noexcept;
void ForgetPendingTempFile(int slot) noexcept;

}  // namespace vlm
