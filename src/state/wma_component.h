// The WMA metadata component an object holds while WMA support is on. Support
// is on from the object's creation, but the component is created through the
// registry only when a call first needs it: loading its module is a large
// part of creating an object, and most files a host reads are not WMA.
#pragma once
#include <optional>

#include "vlm/unknown.h"
#include "vlmsonometa2/wma_metadata.h"

namespace vlm {

class WmaComponent {
 public:
  WmaComponent() = default;
  WmaComponent(const WmaComponent&) = delete;
  WmaComponent& operator=(const WmaComponent&) = delete;

  // Support on, the component of this class to be made at its first use.
  void CreateLater(REFCLSID clsid);
  // Support on now: unless one is held, the pending class is tried first,
  // then this one. A creation that fails is not retried.
  void CreateNow(REFCLSID clsid);
  // Support off.
  void Release();
  // The component, made now if it is pending; null while support is off or
  // when no component could be made.
  IWmaMetadata* get();
  // Holds a component made elsewhere (tests do), instead of any pending one.
  void Adopt(IWmaMetadata* component);

 private:
  void TryCreate(REFCLSID clsid);
  ComPtr<IWmaMetadata> held_;
  std::optional<CLSID> pending_;
};

}  // namespace vlm
