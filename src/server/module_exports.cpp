// The module's four entry points, the only names it exports.
#include "object/server_lock.h"
#include "server/class_factory.h"
#include "server/registration.h"
#include "vlm/interface_guard.h"
#include "vlmsonometa2/sonometa2.h"

// S_FALSE is a success code, so a caller must compare with S_OK to learn that the module may go.
VLM_EXPORT HRESULT DllCanUnloadNow() noexcept { return vlm::ComponentModuleLock().InUse() ? S_FALSE : S_OK; }

// The out pointer is nulled before the class check, so a refused class leaves null behind. The
// function try block keeps C++ exceptions from crossing the COM boundary.
VLM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) try {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (clsid != CLSID_Sonometa2) return CLASS_E_CLASSNOTAVAILABLE;
  return vlm::server::Sonometa2Factory()->QueryInterface(riid, ppv);
} catch (...) {
  return vlm::FailureOfCaughtException();
}

VLM_EXPORT HRESULT DllRegisterServer() try { return vlm::server::RegisterServer(); } catch (...) {
  return vlm::FailureOfCaughtException();
}

VLM_EXPORT HRESULT DllUnregisterServer() try { return vlm::server::UnregisterServer(); } catch (...) {
  return vlm::FailureOfCaughtException();
}
