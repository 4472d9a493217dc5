// The class factory of the module's two class identities; both make the
// same CWmaMetadata object.
#pragma once
#include "vlm/unknown.h"

namespace vlm::asf {

// The factory for a class identity this module serves, else null.
IClassFactory* FactoryFor(REFCLSID clsid);

}  // namespace vlm::asf
