// RIFF WAVE: the entry points the component's format table and queries use.
#pragma once
#include <string>
#include "state/format_descriptor.h"

namespace vlm {
void ReadWaveFile(AudioState& state, const FileName& name);
WriteOutcome WriteWaveFile(AudioState& state, const FileName& name, WriteTarget& target);
// 1 for a RIFF WAVE file, 0 when it is not one, -2 when it cannot be opened.
int ProbeWAVFile(const std::string& path);
extern const FormatDescriptor kWaveFormat;
}  // namespace vlm
