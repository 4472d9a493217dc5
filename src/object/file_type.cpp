#include "object/file_type.h"

#include <cstring>
#include <string>

#include "object/format_table.h"
#include "state/tag_text.h"
#include "vlm/codepage.h"
#include "vlmsonometa2/sonometa2.h"

namespace vlm {

SHORT TypeFromExtension(std::u16string_view fileName) {
  std::string name = WideToAnsi(UpToZero(fileName));
  // The last dot not followed by a separator; a trail byte of a double-byte
  // character is never a dot or a separator.
  size_t dot = std::string::npos;
  for (size_t i = 0; i < name.size();) {
    uint8_t b = (uint8_t)name[i];
    if (IsAnsiLeadByte(b) && i + 1 < name.size()) {
      i += 2;
      continue;
    }
    if (b == '.')
      dot = i;
    else if (b == '/' || b == '\\')
      dot = std::string::npos;
    ++i;
  }
  if (dot == std::string::npos) return TYPE_NONE;
  std::string ext = name.substr(dot);
  if (ext.size() > 255) return TYPE_NONE;
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  for (const FormatDescriptor* format : AllFormats())
    for (const char* const* e = format->extensions; *e; ++e)
      if (ext == *e) return format->type;
  return TYPE_NONE;
}

}  // namespace vlm
