// WMA bridge: the entry points the component's format table and queries use.
#pragma once
#include <string>
#include "core/audio_state.h"

namespace vlm {
void ReadWmaFile(AudioState& state, const FileName& name);
void WriteWmaFile(AudioState& state, const FileName& name);
}  // namespace vlm
