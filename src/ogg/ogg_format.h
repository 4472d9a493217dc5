// Ogg Vorbis: the entry points the component's format table and queries use.
#pragma once
#include <string>
#include "core/audio_state.h"

namespace vlm {
void ReadOggVorbisFile(AudioState& state, const FileName& name);
void WriteOggVorbisFile(AudioState& state, const FileName& name);
// 1 for an Ogg Vorbis file, 0 otherwise.
int ProbeOggVorbisFile(const std::string& path);
}  // namespace vlm
