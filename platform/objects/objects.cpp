#include "vlm/objects.h"

#include <cstdlib>

// Placeholder until the registry exists: no class is registered yet.
VLM_EXPORT HRESULT ProgIDFromCLSID(REFCLSID, LPOLESTR* progId) {
  if (progId) *progId = nullptr;
  return REGDB_E_CLASSNOTREG;
}
VLM_EXPORT HRESULT CLSIDFromProgID(LPCOLESTR, CLSID* clsid) {
  if (clsid) *clsid = GUID_NULL;
  return CO_E_CLASSSTRING;
}
VLM_EXPORT HRESULT CoCreateInstance(REFCLSID, IUnknown*, DWORD, REFIID, void** ppv) {
  if (ppv) *ppv = nullptr;
  return REGDB_E_CLASSNOTREG;
}
VLM_EXPORT HRESULT CoGetClassObject(REFCLSID, DWORD, void*, REFIID, void** ppv) {
  if (ppv) *ppv = nullptr;
  return REGDB_E_CLASSNOTREG;
}
VLM_EXPORT void* CoTaskMemAlloc(size_t size) { return std::malloc(size); }
VLM_EXPORT void CoTaskMemFree(void* p) { std::free(p); }
