// The module's entry points, as every in-process server offers them.
#include "class_factory.h"
#include "module_lock.h"
#include "module_registration.h"

// S_OK lets the host unload the DLL, so it is given only while nothing holds the module.
VLM_EXPORT HRESULT DllCanUnloadNow() { return vlm::asf::WmaModuleLock().InUse() ? S_FALSE : S_OK; }

VLM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // The factory is not released here; the caller owns just the reference QueryInterface hands out.
  IClassFactory* factory = vlm::asf::FactoryFor(clsid);
  if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
  return factory->QueryInterface(riid, ppv);
}

VLM_EXPORT HRESULT DllRegisterServer() { return vlm::asf::RegisterModule(); }

VLM_EXPORT HRESULT DllUnregisterServer() { return vlm::asf::UnregisterModule(); }
