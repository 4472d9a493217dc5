// Musepack: the entry points the component's format table and queries use.
#pragma once
#include <string>
#include "state/format_descriptor.h"

namespace vlm {
void ReadMusepackFile(AudioState& state, const FileName& name);
WriteOutcome WriteMusepackFile(AudioState& state, const FileName& name, WriteTarget& target);
// 1 for a Musepack stream, 0 otherwise.
int ProbeMPCFile(const std::string& path);
extern const FormatDescriptor kMusepackFormat;
}  // namespace vlm
