// The parts of a path that the write helpers need: the directory a file
// stands in, its own name, and the file a symbolic link leads to.
#pragma once
#include <string>

namespace vlm {

std::string DirectoryOf(const std::string& path);
std::string BaseOf(const std::string& path);
// The file a name leads to: a symbolic link is followed, so a rewrite
// replaces the file the link points at and the link stays a link.
std::string ResolvedTarget(const std::string& path);
// A hidden name beside a file: ".NAME" + suffix, the name cut to fit.
std::string HiddenNameBeside(const std::string& path, const std::string& suffix);

}  // namespace vlm
