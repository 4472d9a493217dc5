// Where the registry lives. A system install registers into a file under its
// prefix that every user reads; a user's own registrations, when there are
// any, come first.
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "vlm/registry.h"

#ifndef VLM_SYSTEM_REGISTRY_FROM_LIBDIR
#define VLM_SYSTEM_REGISTRY_FROM_LIBDIR "../var/lib/vlmsonometa2"
#endif

namespace vlm {
namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return home;
  // No HOME (a service, `env -i`): the account's own folder, never the
  // current directory.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? (size_t)size : 16384);
  struct passwd pw, *found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return "";
}

bool Exists(const std::string& path) { return !path.empty() && ::access(path.c_str(), F_OK) == 0; }

}  // namespace

std::string UserRegistryPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/vlmsonometa2/registry.reg";
  std::string home = HomeFolder();
  return home.empty() ? "" : home + "/.local/share/vlmsonometa2/registry.reg";
}

std::string SystemRegistryPath() {
  Dl_info info{};
  std::string libdir = ".";
  if (dladdr(reinterpret_cast<void*>(&SystemRegistryPath), &info) && info.dli_fname) {
    std::string lib = info.dli_fname;
    size_t slash = lib.find_last_of('/');
    if (slash != std::string::npos) libdir = lib.substr(0, slash);
  }
  return libdir + "/" VLM_SYSTEM_REGISTRY_FROM_LIBDIR "/registry.reg";
}

std::string RegistryPath() {
  const char* path = std::getenv("VLM_REGISTRY");
  if (path && *path) return path;
  std::string user = UserRegistryPath();
  if (Exists(user)) return user;
  std::string system = SystemRegistryPath();
  if (Exists(system) || user.empty()) return system;
  return user;
}

}  // namespace vlm
