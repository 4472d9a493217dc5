// The module's registration entries and its type library registration.
#pragma once
#include "vlm/hresult.h"

namespace vlm::server {

HRESULT RegisterServer();
HRESULT UnregisterServer();

}  // namespace vlm::server
