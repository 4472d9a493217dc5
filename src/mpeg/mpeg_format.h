// MPEG audio: the entry points the component's format table and queries use.
#pragma once
#include <string>
#include "state/format_descriptor.h"
#include "vlm/byte_source.h"

namespace vlm {
void ReadMpegFile(AudioState& state, const ByteSource& file, const FileName& name);
WriteOutcome WriteMpegFile(AudioState& state, const FileName& name, WriteTarget& target);
// The layer (2 or 3) of an MPEG audio stream, 0 otherwise.
int ProbeMPEGFile(const ByteSource& file);
extern const FormatDescriptor kMpegFormat;
}  // namespace vlm
