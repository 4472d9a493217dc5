// Object services: finding classes in the registry and creating objects of
// in-process modules.
#pragma once
#include "vlm/unknown.h"

enum : DWORD {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_INPROC_HANDLER = 0x2,
};

// The version-dependent ProgID registered for a class; free with CoTaskMemFree.
VLM_EXPORT HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
// Either ProgID; the version-independent one is followed through CurVer.
VLM_EXPORT HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
VLM_EXPORT HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** ppv);
VLM_EXPORT HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID riid, void** ppv);
// Unloads the modules loaded for object creation that answer DllCanUnloadNow
// with S_OK: no object of theirs lives and no host holds a lock on them.
VLM_EXPORT void CoFreeUnusedLibraries() noexcept;
VLM_EXPORT void* CoTaskMemAlloc(size_t size) noexcept;
VLM_EXPORT void CoTaskMemFree(void* p) noexcept;
