/*
 * Holds the table of file types, filled from an include when compiled, and answers lookups and the
 * help text from it.
 */
#include "format_types.h"

namespace tool {
namespace {

const FormatType kFormatTypes[] = {
#include "format_types.inc"
};

// The width of the help texts' lines.
constexpr size_t kHelpWidth = 82;

// text with each space that would pass the width made a line break.
std::string Wrapped(const std::string& text) {
  std::string out;
  size_t lineStart = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (start > 0) {
      // The 1 is the space before the word: after 78 characters a word of 3 still fits (82), one
      // of 4 starts a new line. A word longer than the width is not split.
      if (out.size() - lineStart + 1 + (end - start) > kHelpWidth) {
        out += '\n';
        lineStart = out.size();
      } else {
        out += ' ';
      }
    }
    out.append(text, start, end - start);
    start = end + 1;
  }
  return out;
}

}  // namespace

std::span<const FormatType> FormatTypes() { return kFormatTypes; }

const FormatType* FormatTypeOf(SHORT code) {
  // The pointer handed out is into the static table, so callers need not free it.
  for (const FormatType& t : kFormatTypes)
    if (t.code == code) return &t;
  return nullptr;
}

std::string TypesHelp() {
  std::string text = "Types:";
  for (const FormatType& t : kFormatTypes) {
    if (&t != kFormatTypes) text += ",";
    text += " " + std::to_string(t.code) + " " + t.name;
    if (*t.alsoNamed) text += std::string(" (") + t.alsoNamed + ")";
  }
  return Wrapped(text + ".") + "\n";
}

}  // namespace tool
