// Ctrl-C and kill: the command ends with 130 (SIGINT) or 143 (SIGTERM) after
// taking the progress bar off the screen, finishing the record being
// printed, and removing the temporary file of a write in progress.
#pragma once

namespace tool {

// Blocks SIGINT and SIGTERM in this and every later thread and handles them
// on a thread of its own. Call before any other thread starts.
void WatchInterrupts();

}  // namespace tool
