// Before a file is read: a change in place that was interrupted (the writer
// was killed) is completed or undone first, so the reader sees the old file
// or the new one, never a mix.
#pragma once
#include <string>

namespace vlm {

// Cheap when there is nothing to do (one failed open); otherwise waits for
// the file's write lock and applies the record left beside it.
void RecoverInterruptedWriteOf(const std::string& path);

}  // namespace vlm
