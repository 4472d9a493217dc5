// The files a command works on: names as given, directories expanded.
#pragma once
#include <string>
#include <vector>

namespace tool {

// Expands directories (every regular file below them, in a stable, sorted
// order) when recursive; false with a message for a directory otherwise.
bool ExpandFiles(const std::vector<std::string>& args, bool recursive, std::vector<std::string>* files,
                 std::string* error);

}  // namespace tool
