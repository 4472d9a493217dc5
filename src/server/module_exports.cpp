// The module's four entry points, the only names it exports.
#include "object/server_lock.h"
#include "server/class_factory.h"
#include "server/registration.h"
#include "vlmsonometa2/sonometa2.h"

VLM_EXPORT HRESULT DllCanUnloadNow() { return vlm::ServerLockCount().load() == 0 ? S_OK : S_FALSE; }

VLM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (clsid != CLSID_Sonometa2) return CLASS_E_CLASSNOTAVAILABLE;
  return vlm::server::GetSonometa2Factory(riid, ppv);
}

VLM_EXPORT HRESULT DllRegisterServer() { return vlm::server::RegisterServer(); }

VLM_EXPORT HRESULT DllUnregisterServer() { return vlm::server::UnregisterServer(); }
