/*
 * Gates a format's reader or check on a nonnegative file length, and clears the state when reading
 * fails.
 */
#include "common/file_bytes_reader.h"

namespace vlm {

void ReadFileBytes(AudioState& state, const ByteSource& file, BytesReader reader) {
  if (file.Length() < 0 || !reader(state, file)) {
    state.Type = TYPE_NONE;
    state.ResetInformation();
  }
}

bool CheckFileBytes(const ByteSource& file, BytesCheck check) { return file.Length() >= 0 && check(file); }

}  // namespace vlm
