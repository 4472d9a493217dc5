// Minimal JSON output for the command's --json mode.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tool {

std::string JsonString(std::string_view utf8);
inline std::string JsonStringOrNull(const std::optional<std::string>& s) {
  return s ? JsonString(*s) : "null";
}

}  // namespace tool
