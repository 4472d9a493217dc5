#include "vlm/path_parts.h"

#include <cstdlib>
#include <memory>

namespace vlm {

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ResolvedTarget(const std::string& path) {
  // Freed even when copying the name fails.
  std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), std::free);
  return real ? std::string(real.get()) : path;
}

std::string HiddenNameBeside(const std::string& path, const std::string& suffix) {
  // Cut so the whole name stays within the 255 bytes a directory entry holds.
  std::string base = BaseOf(path);
  if (base.size() > 200) base.resize(200);
  return DirectoryOf(path) + "/." + base + suffix;
}

}  // namespace vlm
