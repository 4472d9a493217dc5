// The ITypeLib object over a library's copy, and its ITypeInfo objects.
#pragma once
#include "typeinfo/type_library_data.h"

namespace vlm::typelib {

HRESULT CreateTypeLibrary(LibraryData data, ITypeLib** lib);

}  // namespace vlm::typelib
