// The WMA metadata module as a host sees it: loaded from its file, and a
// registry of the test's own for it to register into.
#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"
#include "vlm/unknown.h"

namespace vlmtest {

struct WmaModuleExports {
  HRESULT (*canUnloadNow)() = nullptr;
  HRESULT (*getClassObject)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT (*registerServer)() = nullptr;
  HRESULT (*unregisterServer)() = nullptr;
};

// Loaded once per process, as object services keep a module loaded.
inline const WmaModuleExports& WmaModule() {
  static const WmaModuleExports exports = [] {
    WmaModuleExports e;
    void* handle = ::dlopen(VLM_WMA_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      ADD_FAILURE() << "cannot load " << VLM_WMA_MODULE << ": " << ::dlerror();
      std::abort();
    }
    e.canUnloadNow = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllCanUnloadNow"));
    e.getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(::dlsym(handle, "DllGetClassObject"));
    e.registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
    e.unregisterServer = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllUnregisterServer"));
    if (!e.canUnloadNow || !e.getClassObject || !e.registerServer || !e.unregisterServer) std::abort();
    return e;
  }();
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
