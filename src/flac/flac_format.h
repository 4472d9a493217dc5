// FLAC: the entry points of the format table and the queries.
#pragma once
#include <string>

#include "state/format_descriptor.h"
#include "vlm/byte_source.h"

namespace vlm {

// The WAVE format tag in use for FLAC.
constexpr LONG kFlacFormatTag = 0xF1AC;

void ReadFlacFile(AudioState& state, const ByteSource& file, const FileName& name);
WriteOutcome WriteFlacFile(AudioState& state, const FileName& name, WriteTarget& target);
// 1 for a FLAC stream with a whole STREAMINFO block, 0 otherwise.
int ProbeFlacFile(const ByteSource& file);

// The reader on any bytes: information, tags and cue points, as far as the
// metadata can be read. False when there is no FLAC stream at all.
bool ReadFlacMetadata(AudioState& state, const ByteSource& in);

extern const FormatDescriptor kFlacFormat;

}  // namespace vlm
