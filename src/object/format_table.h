// The one table through which the object reaches the formats: the type
// choice by extension, the queries and the readers and writers all read it.
// A new format is a folder of its own plus one line in format_table.cpp.
#pragma once
#include <span>
#include <string>

#include "state/format_descriptor.h"

namespace vlm {

// The row of a type code, or null for TYPE_NONE and unknown codes.
const FormatDescriptor* FormatOfType(SHORT type);
// The row that reads and writes a file named for the type: that of the type,
// unless the content is that of a format which shares its extension.
const FormatDescriptor* FormatForFile(SHORT type, const ByteSource& file);
// Every row, in the order in which the queries try the probes.
std::span<const FormatDescriptor* const> AllFormats();

// A format found by its content under another type's extension: many Ogg
// Opus files are named ".ogg". Its probe looks at the first page only.
struct SharedExtension {
  SHORT named;                     // the type the extension says
  const FormatDescriptor* format;  // the format such a file may hold instead
};
std::span<const SharedExtension> SharedExtensions();

}  // namespace vlm
