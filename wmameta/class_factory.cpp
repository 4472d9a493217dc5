/*
 * Serves both class identities from one static factory, whose creation function refuses
 * aggregation and leaves the choice of interface to CWmaMetadata::Create.
 */
#include "class_factory.h"

#include "module_lock.h"
#include "vlm/class_factory.h"
#include "vlmsonometa2/wma_metadata.h"
#include "wma_metadata_object.h"

namespace vlm::asf {
namespace {

HRESULT CreateWmaMetadata(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // The result is already null here, so a refused caller holds no stale pointer.
  if (outer) return CLASS_E_NOAGGREGATION;
  return CWmaMetadata::Create(riid, ppv);
}

}  // namespace

IClassFactory* FactoryFor(REFCLSID clsid) {
  static StaticClassFactory<CreateWmaMetadata, WmaModuleLock> factory;
  if (clsid == CLSID_WmaMetadata || clsid == CLSID_WmaMetadataOnDemand) return &factory;
  return nullptr;
}

}  // namespace vlm::asf
