// Before a file is read: a change in place that was interrupted (the writer
// was killed) is completed or undone first, so the reader sees the old file
// or the new one, never a mix.
#pragma once
#include <string>

#include "vlm/write_lock.h"

namespace vlm {

// Cheap when there is nothing to do (one failed open); otherwise waits for
// the file's write lock and applies the record left beside it.
void RecoverInterruptedWriteOf(const std::string& path);
// The same for a path already resolved to its target and the target's state
// as just seen: true when a record was there (the file may have changed).
bool RecoverInterruptedWriteAt(const std::string& target, const FileSnapshot& file);

}  // namespace vlm
