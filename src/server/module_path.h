// Where the module itself was loaded from.
#pragma once
#include <string>

namespace vlm::server {

// The module's full path, "" when it cannot be found.
std::string ModulePath();
// The folder that holds the module.
std::string ModuleFolder();

}  // namespace vlm::server
