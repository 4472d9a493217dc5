// Ogg Opus: the entry points of the format table and the queries.
#pragma once
#include <string>

#include "state/format_descriptor.h"
#include "vlm/byte_source.h"

namespace vlm {

// Opus always decodes at 48 kHz (RFC 7845, 4.2), whatever rate the encoder was fed.
constexpr LONG kOpusRate = 48000;
// The WAVE format tag registered for Opus.
constexpr LONG kOpusFormatTag = 0x704F;

void ReadOpusFile(AudioState& state, const ByteSource& file, const FileName& name);
WriteOutcome WriteOpusFile(AudioState& state, const FileName& name, WriteTarget& target);
// 1 when the file's first logical stream is Opus, 0 otherwise.
int ProbeOpusFile(const ByteSource& file);

// The reader on any bytes; false when the first stream is not Opus.
bool ReadOpusMetadata(AudioState& state, const ByteSource& in);

extern const FormatDescriptor kOpusFormat;

}  // namespace vlm
