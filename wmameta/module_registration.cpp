#include "module_registration.h"

namespace vlm::asf {

// The platform registry is not there yet: nothing can be registered.
HRESULT RegisterModule() { return E_NOTIMPL; }
HRESULT UnregisterModule() { return E_NOTIMPL; }

}  // namespace vlm::asf
