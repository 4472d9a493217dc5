// The one way a writer is run: under the file's write lock, after an
// interrupted write was put right, only on the file the host read (or one it
// did not read), and with an outcome that says what really happened.
#pragma once
#include <cstdint>
#include <string>

#include "state/audio_state.h"
#include "state/format_descriptor.h"

namespace vlm {

// Notes the state of the file a read is about to see, once a write that
// was cut off there is completed or undone; returns its length as
// FileLength gives it (-1: not a regular file that can be opened). *held is
// the file opened for the read when it is that file (for HeldReadFile), or -1.
int64_t PrepareRead(AudioState& state, const std::string& path, int* held);

// Runs the format's writer on the file and returns its true outcome.
WriteOutcome GuardedWrite(AudioState& state, const FileName& name, const FormatDescriptor& format);

}  // namespace vlm
