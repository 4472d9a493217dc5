// The class factory of Sonometa2: one for the module's lifetime.
#pragma once
#include "vlm/unknown.h"

namespace vlm::server {
IClassFactory* Sonometa2Factory();
}  // namespace vlm::server
