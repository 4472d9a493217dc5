// RIFF WAVE: the entry points the component's format table and queries use.
#pragma once
#include <string>
#include "state/format_descriptor.h"

namespace vlm {
void ReadWaveFile(AudioState& state, const ByteSource& file, const FileName& name);
WriteOutcome WriteWaveFile(AudioState& state, const FileName& name, WriteTarget& target);
// 1 for a RIFF WAVE file, 0 when it is not one, -2 when the bytes are not
// those of a regular file.
int ProbeWAVFile(const ByteSource& file);
extern const FormatDescriptor kWaveFormat;
}  // namespace vlm
