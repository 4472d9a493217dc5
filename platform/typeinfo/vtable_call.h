// Calls one slot of an interface's table of functions with integer-class
// arguments, as the dispatch of a type library must: the member's signature
// is known only from the library's description, at run time.
#pragma once
#include <cstdint>

#include "vlm/types.h"

namespace vlm::typelib {

constexpr unsigned kMaxCallArguments = 16;

// instance is the interface pointer (passed first, as the member's this);
// each argument is an integer, a boolean or a pointer widened to intptr_t.
HRESULT CallSlot(void* instance, unsigned slot, const intptr_t* args, unsigned count);

}  // namespace vlm::typelib
