// The module's entry points, as every in-process server offers them. No
// exception crosses them (vlm/interface_guard.h).
#include "class_factory.h"
#include "module_lock.h"
#include "module_registration.h"
#include "vlm/interface_guard.h"

// Without a catch block, an exception here would end the process rather than become an HRESULT.
VLM_EXPORT HRESULT DllCanUnloadNow() noexcept { return vlm::asf::WmaModuleLock().InUse() ? S_FALSE : S_OK; }

VLM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) try {
  // This check precedes the clearing of *ppv, which leaves null behind for an unknown class.
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* factory = vlm::asf::FactoryFor(clsid);
  if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
  // The query decides which interface the caller gets, and its result is passed on unchanged.
  return factory->QueryInterface(riid, ppv);
} catch (...) {
  return vlm::FailureOfCaughtException();
}

VLM_EXPORT HRESULT DllRegisterServer() try { return vlm::asf::RegisterModule(); } catch (...) {
  return vlm::FailureOfCaughtException();
}

VLM_EXPORT HRESULT DllUnregisterServer() try { return vlm::asf::UnregisterModule(); } catch (...) {
  return vlm::FailureOfCaughtException();
}
