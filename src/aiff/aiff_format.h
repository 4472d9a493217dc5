// AIFF and AIFC: the entry points of the format table and the queries, and
// the reader on any bytes.
#pragma once
#include <string>

#include "state/format_descriptor.h"
#include "vlm/byte_source.h"

namespace vlm {

// The reader on the file's bytes; the state is of no type when they hold no AIFF file.
void ReadAiffFile(AudioState& state, const ByteSource& file, const FileName& name);
// The tags and the markers back where the file keeps them.
WriteOutcome WriteAiffFile(AudioState& state, const FileName& name, WriteTarget& target);
// 1 for a FORM chunk of type AIFF or AIFC at the start, 0 when there is none.
int ProbeAiff(const ByteSource& bytes);
// Information, tags and markers as far as they can be read. False when the
// bytes hold no AIFF or AIFC file with a COMM chunk.
bool ReadAiff(AudioState& state, const ByteSource& bytes);

extern const FormatDescriptor kAiffFormat;

}  // namespace vlm
