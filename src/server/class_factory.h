// The class factory of Sonometa2: one per module, made on first request.
#pragma once
#include "vlm/unknown.h"

namespace vlm::server {

// The factory queried for riid.
HRESULT GetSonometa2Factory(REFIID riid, void** ppv);

}  // namespace vlm::server
