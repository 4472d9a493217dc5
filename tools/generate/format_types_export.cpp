// Writes the rows of the component's format table as the command's
// format_types.inc, one initialiser of tool::FormatType per type code in
// the order of the codes. The command is a host and links no part of the
// component, so the types it names in its messages and its help are made
// from the table when it is built.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "object/format_table.h"

namespace {

// A C++ string literal of plain text.
std::string Literal(const std::string& text) {
  std::string s = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') s += '\\';
    s += c;
  }
  return s + "\"";
}

// "also an Ogg Opus stream named .ogg" for a format found under another
// type's extensions, else "".
std::string AlsoNamed(const vlm::FormatDescriptor& format) {
  std::string note;
  for (const vlm::SharedExtension& shared : vlm::SharedExtensions()) {
    const vlm::FormatDescriptor* named = vlm::FormatOfType(shared.named);
    if (shared.format != &format || !named) continue;
    std::string extensions;
    for (const char* const* e = named->extensions; *e; ++e)
      extensions += (extensions.empty() ? "" : " or ") + std::string(*e);
    note += (note.empty() ? "also " : ", or ") + std::string(format.article) + " " + format.name + " stream named " +
            extensions;
  }
  return note;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  std::vector<const vlm::FormatDescriptor*> formats(vlm::AllFormats().begin(), vlm::AllFormats().end());
  std::sort(formats.begin(), formats.end(),
            [](const vlm::FormatDescriptor* a, const vlm::FormatDescriptor* b) { return a->type < b->type; });
  std::string text =
      "// Made from the component's format table (src/object/format_table.cpp)\n"
      "// by tools/generate/format_types_export.cpp when the command is built.\n";
  for (const vlm::FormatDescriptor* f : formats)
    text += "{" + std::to_string(f->type) + ", " + Literal(f->name) + ", " + Literal(f->article) + ", " +
            Literal(AlsoNamed(*f)) + "},\n";
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
