#include "vlm/module_path.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace vlm {

std::string ModulePathOf(const void* addressInModule) {
  Dl_info info{};
  if (!::dladdr(addressInModule, &info) || !info.dli_fname) return {};
  // A module loaded by a relative name still registers a path that holds from anywhere.
  char resolved[PATH_MAX];
  return ::realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

}  // namespace vlm
