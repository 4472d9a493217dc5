// The component's file types as its format table has them: the command
// names types in its messages and its help from this list, made from the
// table when the command is built, not from a list of its own.
#pragma once
#include <span>
#include <string>

#include "vlmsonometa2/sonometa2.h"

namespace tool {

struct FormatType {
  SHORT code;
  const char* name;       // "RIFF WAVE"
  const char* article;    // "a" or "an" before the name
  const char* alsoNamed;  // "also an Ogg Opus stream named .ogg", or ""
};

// Every type but TYPE_NONE, in the order of the codes.
std::span<const FormatType> FormatTypes();

// The type of a code, or null for TYPE_NONE and unknown codes.
const FormatType* FormatTypeOf(SHORT code);

// "Types: 1 RIFF WAVE, 2 MPEG audio, ..." with a line break after the last
// word that fits in the help's width.
std::string TypesHelp();

}  // namespace tool
