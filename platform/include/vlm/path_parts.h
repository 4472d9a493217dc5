// The parts of a path: the directory a file stands in, its own name, and
// the name written out from the root. Text only: nothing here looks at the
// file system's links.
#pragma once
#include <string>

namespace vlm {

std::string DirectoryOf(const std::string& path);
std::string BaseOf(const std::string& path);
// The path from the root, with "." and ".." taken as they read (links are
// not looked at): how two names given by a host are compared. The path as
// given when the working directory cannot be named.
std::string AbsoluteName(const std::string& path);

}  // namespace vlm
