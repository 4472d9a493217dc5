// The type library VlmSONOMETA2Lib: ISonometa2 and the class Sonometa2,
// compiled into the module and published while it is loaded.
#pragma once
#include "vlm/typeinfo.h"

namespace vlm::server {

extern const TypeLibraryDescription kSonometa2Library;

}  // namespace vlm::server
