// A component object holding a WMA metadata component made directly,
// whatever the registry of the test holds (for the test areas that link the
// WMA module's library).
#pragma once
#include "class_factory.h"
#include "object/sonometa2_object.h"
#include "support/test_support.h"
#include "vlmsonometa2/wma_metadata.h"

namespace vlmtest {

inline vlm::ComPtr<IWmaMetadata> NewWmaMetadata() {
  vlm::ComPtr<IWmaMetadata> m;
  vlm::asf::FactoryFor(CLSID_WmaMetadata)->CreateInstance(nullptr, IID_IWmaMetadata, m.outVoid());
  return m;
}

inline vlm::ComPtr<ISonometa2> ObjectWithWma() {
  vlm::ComPtr<ISonometa2> object = NewObject();
  vlm::AudioState& state = static_cast<vlm::CSonometa2*>(object.get())->state();
  if (!state.wma.get()) state.wma.Adopt(NewWmaMetadata().detach());
  return object;
}

}  // namespace vlmtest
