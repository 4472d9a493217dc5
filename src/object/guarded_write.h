// The one way a writer is run: on the file opened once and locked (a write
// that was cut off there put right first), only on the file the host read
// (or one it did not read), and with an outcome that says what really
// happened.
#pragma once
#include <cstdint>
#include <string>

#include "state/audio_state.h"
#include "state/format_descriptor.h"

namespace vlm {

// Opens the file a read is about to see and notes its state; returns its
// length (-1: not a regular file that can be opened). *held is the
// descriptor the read reads, or -1. A read writes
// nothing: when an interrupted write's record is there, the read is given
// the file's bytes as they were before that write, and the next writer
// puts them back.
int64_t PrepareRead(AudioState& state, const std::string& path, int* held);

// Notes where the read read and a hash of those bytes, so that the write
// can tell a change to them that the file's times and size do not show.
void NoteRangesRead(AudioState& state, const RecordingBytes& read);

// Runs the format's writer on the file and returns its true outcome.
WriteOutcome GuardedWrite(AudioState& state, const FileName& name, const FormatDescriptor& format);

}  // namespace vlm
