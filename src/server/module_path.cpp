#include "server/module_path.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace vlm::server {

std::string ModulePath() {
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&ModulePath), &info) || !info.dli_fname) return {};
  // A host may have loaded the module by a relative name; the registry needs
  // a path that holds from anywhere.
  char resolved[PATH_MAX];
  return ::realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

std::string ModuleFolder() {
  std::string path = ModulePath();
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace vlm::server
