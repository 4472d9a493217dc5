// Ctrl-C and kill: the command ends with 130 (SIGINT) or 143 (SIGTERM) after
// taking the progress bar off the screen, finishing the record being
// printed, and removing the temporary file of a write in progress. A reader
// of the output that goes away (`| head`) ends it with 141 the same way.
#pragma once

namespace tool {

// Removes the temporary files of writes in progress (async-signal-safe).
void RemoveTemporaryFiles();

// Blocks SIGINT and SIGTERM in this and every later thread and handles them
// on a thread of its own. Call before any other thread starts.
void WatchInterrupts();

// Whether a SIGINT or SIGTERM was taken: the command is ending, and what
// became of each write is said by the thread that ends it.
bool InterruptTaken();
// For a thread with nothing left to do once an interrupt was taken (a record
// whose write was refused because the command is ending, the exit status of
// the work): waits for the end, so that the status is the signal's.
[[noreturn]] void AwaitEndAfterInterrupt();

}  // namespace tool
