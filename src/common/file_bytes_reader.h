// Running a reader of positioned bytes on a named file, for the formats whose
// readers and probes work on any bytes (files, and memory in tests and fuzzing).
#pragma once
#include <string>

#include "common/random_access.h"
#include "state/audio_state.h"

namespace vlm {

using BytesReader = bool (*)(AudioState& state, const RandomAccess& in);
using BytesCheck = bool (*)(const RandomAccess& in);

// Reads the file with reader; when it cannot be opened, is not a regular
// file, or the reader finds nothing of its format, the state is of no type
// and holds no information.
void ReadFileBytes(AudioState& state, const std::string& path, BytesReader reader);
// Whether check holds for the file's bytes; false when it cannot be opened
// or is not a regular file.
bool CheckFileBytes(const std::string& path, BytesCheck check);

}  // namespace vlm
