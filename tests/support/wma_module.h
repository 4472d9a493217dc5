// The WMA metadata module as a host sees it: loaded from its file, and a
// registry of the test's own for it to register into.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/module_exports.h"
#include "support/test_support.h"
#include "vlm/unknown.h"

namespace vlmtest {

using WmaModuleExports = ModuleExports;

// Loaded once per process, as object services keep a module loaded.
inline const WmaModuleExports& WmaModule() {
  static const WmaModuleExports exports = LoadModuleExports(VLM_WMA_MODULE);
  return exports;
}

// Points the registry at a fresh file for the scope, then back.
class PrivateRegistry {
 public:
  PrivateRegistry() {
    if (const char* old = std::getenv("VLM_REGISTRY")) saved_ = old, hadOne_ = true;
    ::setenv("VLM_REGISTRY", dir_.File("registry.reg").c_str(), 1);
  }
  ~PrivateRegistry() {
    if (hadOne_)
      ::setenv("VLM_REGISTRY", saved_.c_str(), 1);
    else
      ::unsetenv("VLM_REGISTRY");
  }
  PrivateRegistry(const PrivateRegistry&) = delete;
  PrivateRegistry& operator=(const PrivateRegistry&) = delete;

 private:
  TempDir dir_;
  std::string saved_;
  bool hadOne_ = false;
};

}  // namespace vlmtest
