#include "class_factory.h"

#include "module_lock.h"
#include "vlmsonometa2/wma_metadata.h"
#include "wma_metadata_object.h"

namespace vlm::asf {
namespace {

// Lives as long as the module: its references only count locks.
class CWmaMetadataFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return CWmaMetadata::Create(riid, ppv);
  }
  HRESULT LockServer(int32_t lock) override {
    if (lock)
      LockModule();
    else
      UnlockModule();
    return S_OK;
  }
};

CWmaMetadataFactory g_factory;

}  // namespace

IClassFactory* FactoryFor(REFCLSID clsid) {
  if (clsid == CLSID_WmaMetadata || clsid == CLSID_WmaMetadataOnDemand) return &g_factory;
  return nullptr;
}

}  // namespace vlm::asf
