/*
 * Delays creating the metadata component: CreateLater only notes the class, and get makes the
 * component at the first need.
 */
#include "state/wma_component.h"

#include "vlm/objects.h"

namespace vlm {

void WmaComponent::CreateLater(REFCLSID clsid) {
  if (!held_) pending_ = clsid;
}

void WmaComponent::TryCreate(REFCLSID clsid) {
  ComPtr<IWmaMetadata> made;
  if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IWmaMetadata,
                                 made.outVoid())))
    held_ = std::move(made);
}

IWmaMetadata* WmaComponent::get() {
  if (pending_) {
    CLSID clsid = *pending_;
    // Cleared before the attempt, so a failed creation is not repeated by each later get.
    pending_.reset();
    if (!held_) TryCreate(clsid);
  }
  return held_.get();
}

// The call to get uses up a pending class first.
void WmaComponent::CreateNow(REFCLSID clsid) {
  if (!get()) TryCreate(clsid);
}

void WmaComponent::Release() {
  pending_.reset();
  held_.reset();
}

void WmaComponent::Adopt(IWmaMetadata* component) {
  Release();
  held_ = ComPtr<IWmaMetadata>(component);
}

}  // namespace vlm
