// FLAC: the entry points of the format table and the queries.
#pragma once
#include <string>

#include "state/format_descriptor.h"
#include "common/random_access.h"

namespace vlm {

// The WAVE format tag in use for FLAC.
constexpr LONG kFlacFormatTag = 0xF1AC;

void ReadFlacFile(AudioState& state, const FileName& name);
WriteOutcome WriteFlacFile(AudioState& state, const FileName& name, WriteTarget& target);
// 1 for a FLAC stream with a whole STREAMINFO block, 0 otherwise.
int ProbeFlacFile(const std::string& path);

// The reader on any bytes: information, tags and cue points, as far as the
// metadata can be read. False when there is no FLAC stream at all.
bool ReadFlacMetadata(AudioState& state, const RandomAccess& in);

extern const FormatDescriptor kFlacFormat;

}  // namespace vlm
