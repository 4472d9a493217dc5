// AVI audio: the entry points the component's format table and queries use.
#pragma once
#include <string>
#include "state/format_descriptor.h"

namespace vlm {
void ReadAviFile(AudioState& state, const ByteSource& file, const FileName& name);
// 1 for an AVI file with an audio stream, -1 otherwise (never 0).
int ProbeAVIFile(const ByteSource& file);
extern const FormatDescriptor kAviFormat;
}  // namespace vlm
