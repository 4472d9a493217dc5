// The dispatch of a described interface: names to identifiers, and calls by
// identifier with variant arguments, following the automation conventions
// (arguments in reverse order, named arguments, the property-put argument,
// coercion, optional arguments and their defaults, exceptions).
#pragma once
#include "typeinfo/type_library_data.h"

namespace vlm::typelib {

HRESULT NamesToIds(const TypeData& type, LPOLESTR* names, UINT count, MEMBERID* ids);

HRESULT InvokeMember(void* instance, const TypeData& type, MEMBERID id, WORD flags, DISPPARAMS* params,
                     VARIANT* result, EXCEPINFO* excep, UINT* argErr);

}  // namespace vlm::typelib
