// The class factory of an in-process module: it lives as long as the module
// (its references count nothing), makes objects through `Create`, and counts
// the hosts' locks in the module's lock.
#pragma once
#include "vlm/interface_guard.h"
#include "vlm/module_lock.h"
#include "vlm/unknown.h"

namespace vlm {

template <HRESULT (*Create)(IUnknown* outer, REFIID riid, void** ppv), ModuleLock& (*Lock)()>
class StaticClassFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override try {
    return Create(outer, riid, ppv);
  } catch (...) {
    return FailureOfCaughtException();
  }
  HRESULT LockServer(int32_t lock) override {
    if (lock)
      Lock().HostLock();
    else
      Lock().HostUnlock();
    return S_OK;
  }
};

}  // namespace vlm
