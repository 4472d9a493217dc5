// The one table through which the object reaches the reader and writer of a
// file type. Readers fill the state and report nothing; writers take the
// state and leave the file as it was when they cannot write it.
#pragma once
#include "core/audio_state.h"

namespace vlm {

struct FormatHandlers {
  void (*read)(AudioState& state, const FileName& name);
  void (*write)(AudioState& state, const FileName& name);  // null: no writer
};

// The handlers of a type code, or null for TYPE_NONE and unknown codes.
const FormatHandlers* HandlersFor(SHORT type);

}  // namespace vlm
