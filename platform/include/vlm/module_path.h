// Where a loaded module lives, for modules that register their own path.
#pragma once
#include <string>

namespace vlm {

// The full path of the module that holds the address, "" when unknown.
std::string ModulePathOf(const void* addressInModule);

}  // namespace vlm
