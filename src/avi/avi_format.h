// AVI audio: the entry points the component's format table and queries use.
#pragma once
#include <string>
#include "state/format_descriptor.h"

namespace vlm {
void ReadAviFile(AudioState& state, const FileName& name);
// 1 for an AVI file with an audio stream, -1 otherwise (never 0).
int ProbeAVIFile(const std::string& path);
extern const FormatDescriptor kAviFormat;
}  // namespace vlm
