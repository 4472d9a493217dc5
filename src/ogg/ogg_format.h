// Ogg Vorbis: the entry points the component's format table and queries use.
#pragma once
#include <string>
#include "state/format_descriptor.h"
#include "vlm/byte_source.h"

namespace vlm {
void ReadOggVorbisFile(AudioState& state, const ByteSource& file, const FileName& name);
WriteOutcome WriteOggVorbisFile(AudioState& state, const FileName& name, WriteTarget& target);
// 1 for an Ogg Vorbis file, 0 otherwise.
int ProbeOggVorbisFile(const ByteSource& file);
extern const FormatDescriptor kOggVorbisFormat;
}  // namespace vlm
