// Ogg Vorbis: the entry points the component's format table and queries use.
#pragma once
#include <string>
#include "state/format_descriptor.h"

namespace vlm {
void ReadOggVorbisFile(AudioState& state, const FileName& name);
WriteOutcome WriteOggVorbisFile(AudioState& state, const FileName& name, WriteTarget& target);
// 1 for an Ogg Vorbis file, 0 otherwise.
int ProbeOggVorbisFile(const std::string& path);
extern const FormatDescriptor kOggVorbisFormat;
}  // namespace vlm
