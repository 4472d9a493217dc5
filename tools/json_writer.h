// JSON output for the command's --json mode. The output is always valid
// UTF-8: a byte that is not part of UTF-8 (in a file name) is written as the
// escape \udc80..\udcff that stands for it, as Python's surrogateescape
// reads it back (os.fsencode gives the original name).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tool {

std::string JsonString(std::string_view bytes);
// The same, added to out.
void AppendJsonString(std::string& out, std::string_view bytes);
inline std::string JsonStringOrNull(const std::optional<std::string>& s) {
  return s ? JsonString(*s) : "null";
}

}  // namespace tool
