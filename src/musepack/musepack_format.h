// Musepack: the entry points the component's format table and queries use.
#pragma once
#include <string>
#include "core/audio_state.h"

namespace vlm {
void ReadMusepackFile(AudioState& state, const FileName& name);
void WriteMusepackFile(AudioState& state, const FileName& name);
// 1 for a Musepack stream, 0 otherwise.
int ProbeMPCFile(const std::string& path);
}  // namespace vlm
