// Reference counting and QueryInterface for a heap object that answers one
// interface besides IUnknown. The count is atomic: such objects may be shared
// between threads (class factories, type libraries).
#pragma once
#include <atomic>

#include "vlm/unknown.h"

namespace vlm {

template <class Interface, const IID& kInterfaceId>
class SingleInterfaceObject : public Interface {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != kInterfaceId) return E_NOINTERFACE;
    *ppv = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }

 protected:
  // Comes after the interface's slots, so the interface's table is unchanged.
  virtual ~SingleInterfaceObject() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace vlm
