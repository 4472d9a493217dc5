// An in-process module as a host's object services see it: loaded from its
// file once per process, with its four exports.
#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "vlm/unknown.h"

namespace vlmtest {

struct ModuleExports {
  HRESULT (*canUnloadNow)() = nullptr;
  HRESULT (*getClassObject)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT (*registerServer)() = nullptr;
  HRESULT (*unregisterServer)() = nullptr;
};

// Loads the module (it stays loaded) and finds its exports; a module that
// cannot be loaded or lacks one ends the test program.
inline ModuleExports LoadModuleExports(const char* path) {
  void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    ADD_FAILURE() << "cannot load " << path << ": " << ::dlerror();
    std::abort();
  }
  ModuleExports e;
  e.canUnloadNow = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllCanUnloadNow"));
  e.getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(::dlsym(handle, "DllGetClassObject"));
  e.registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
  e.unregisterServer = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllUnregisterServer"));
  if (!e.canUnloadNow || !e.getClassObject || !e.registerServer || !e.unregisterServer) std::abort();
  return e;
}

}  // namespace vlmtest
