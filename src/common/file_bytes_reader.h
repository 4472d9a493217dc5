// Running a reader of positioned bytes on a file's bytes, for the formats
// whose readers and probes work on any bytes (files, and memory in tests and
// fuzzing).
#pragma once
#include "state/audio_state.h"
#include "vlm/byte_source.h"

namespace vlm {

using BytesReader = bool (*)(AudioState& state, const ByteSource& in);
using BytesCheck = bool (*)(const ByteSource& in);

// Reads the file with reader; when it is not a regular file, or the reader
// finds nothing of its format, the state is of no type and holds no
// information.
void ReadFileBytes(AudioState& state, const ByteSource& file, BytesReader reader);
// Whether check holds for the file's bytes; false when it is not a regular file.
bool CheckFileBytes(const ByteSource& file, BytesCheck check);

}  // namespace vlm
