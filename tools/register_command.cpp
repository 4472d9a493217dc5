// sonometa2 register / unregister: runs the registration entry point of each
// module in the lib folder beside the command, into the registry that
// VLM_REGISTRY names.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "options.h"
#include "vlm/registry.h"

namespace tool {
namespace {

struct Module {
  const char* file;
  bool required;
};

// The component, and the WMA metadata module when it was built.
constexpr Module kModules[] = {{"VlmSonometa2.so", true}, {"VlmWmaMetadata.so", false}};

std::string LibFolder() {
  char exe[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "../lib";
  std::string path(exe, (size_t)n);
  size_t slash = path.find_last_of('/');
  return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/../lib";
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Loads the module, calls its entry point; the module stays loaded for the
// rest of the (short) run, as a host would keep it.
HRESULT RunEntryPoint(const std::string& path, const char* entryName, std::string* problem) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    *problem = why ? why : "cannot be loaded";
    return E_FAIL;
  }
  auto entry = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, entryName));
  if (!entry) {
    *problem = std::string("has no ") + entryName;
    return E_FAIL;
  }
  HRESULT hr = entry();
  if (FAILED(hr)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s failed (0x%08X)", entryName, (unsigned)hr);
    *problem = buf;
  }
  return hr;
}

// Registration writes where VLM_REGISTRY points; the scope chooses the file.
std::string ChosenRegistry(RegistryScope scope) {
  switch (scope) {
    case RegistryScope::System: return vlm::SystemRegistryPath();
    case RegistryScope::User: return vlm::UserRegistryPath();
    case RegistryScope::Default: break;
  }
  return vlm::RegistryPath();
}

}  // namespace

int RegisterCommand(const Options& o, bool registering) {
  const char* command = registering ? "register" : "unregister";
  std::string registry = ChosenRegistry(o.scope);
  if (registry.empty()) {
    std::fprintf(stderr, "sonometa2 %s: there is no home folder for a per-user registry\n", command);
    return 1;
  }
  ::setenv("VLM_REGISTRY", registry.c_str(), 1);
  std::string folder = LibFolder();
  int exitCode = 0;
  for (const Module& m : kModules) {
    std::string path = folder + "/" + m.file;
    if (!Exists(path)) {
      if (m.required) {
        std::fprintf(stderr, "sonometa2 %s: %s not found\n", command, path.c_str());
        exitCode = 1;
      }
      continue;
    }
    std::string problem;
    if (FAILED(RunEntryPoint(path, registering ? "DllRegisterServer" : "DllUnregisterServer", &problem))) {
      std::fprintf(stderr, "sonometa2 %s: %s: %s\n", command, path.c_str(), problem.c_str());
      exitCode = 1;
      continue;
    }
    std::printf("%s %s %s %s\n", registering ? "registered" : "unregistered", m.file,
                registering ? "into" : "from", registry.c_str());
  }
  return exitCode;
}

}  // namespace tool
