// The registry entries of the module's two classes.
#pragma once
#include "vlm/hresult.h"

namespace vlm::asf {
HRESULT RegisterModule();
HRESULT UnregisterModule();
}  // namespace vlm::asf
