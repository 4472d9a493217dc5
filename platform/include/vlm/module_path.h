// Where a loaded module lives, for modules that register their own path.
#pragma once
#include <string>

namespace vlm {

// The full path of the module that holds the address, "" when unknown.
std::string ModulePathOf(const void* addressInModule);
// The folder of such a path ("." for a bare name).
std::string FolderOf(const std::string& path);

}  // namespace vlm
