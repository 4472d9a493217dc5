/*
 * Puts off creating a COM object until get() first needs it, and owns one reference that Release
 * gives back.
 */
#include "state/wma_component.h"

#include "vlm/objects.h"

namespace vlm {

void WmaComponent::CreateLater(REFCLSID clsid) {
  if (!held_) pending_ = clsid;
}

void WmaComponent::TryCreate(REFCLSID clsid) {
  void* p = nullptr;
  if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IWmaMetadata,
                                 &p)) &&
      p)
    held_ = static_cast<IWmaMetadata*>(p);
}

IWmaMetadata* WmaComponent::get() {
  if (pending_) {
    CLSID clsid = *pending_;
    // Cleared before the attempt, so after a failed creation later calls return null without
    // trying again.
    pending_.reset();
    if (!held_) TryCreate(clsid);
  }
  return held_;
}

void WmaComponent::CreateNow(REFCLSID clsid) {
  if (!get()) TryCreate(clsid);
}

void WmaComponent::Release() {
  pending_.reset();
  if (held_) {
    held_->Release();
    held_ = nullptr;
  }
}

// The caller's reference is taken over without an AddRef.
void WmaComponent::Adopt(IWmaMetadata* component) {
  Release();
  held_ = component;
}

}  // namespace vlm
