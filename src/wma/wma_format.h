// WMA bridge: the entry points the component's format table and queries use.
#pragma once
#include <string>
#include "state/format_descriptor.h"

namespace vlm {
void ReadWmaFile(AudioState& state, const FileName& name);
WriteOutcome WriteWmaFile(AudioState& state, const FileName& name, WriteTarget& target);
// 1 when the held WMA component opens the file without error, else 0 (also
// when the state holds no component).
int ProbeWmaFile(AudioState& state, const FileName& name);
extern const FormatDescriptor kWmaFormat;
}  // namespace vlm
