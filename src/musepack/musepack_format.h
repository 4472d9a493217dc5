// Musepack: the entry points the component's format table and queries use.
#pragma once
#include <string>
#include "state/format_descriptor.h"
#include "vlm/byte_source.h"

namespace vlm {
void ReadMusepackFile(AudioState& state, const ByteSource& file, const FileName& name);
WriteOutcome WriteMusepackFile(AudioState& state, const FileName& name, WriteTarget& target);
// 1 for a Musepack stream, 0 otherwise.
int ProbeMPCFile(const ByteSource& file);
extern const FormatDescriptor kMusepackFormat;
}  // namespace vlm
