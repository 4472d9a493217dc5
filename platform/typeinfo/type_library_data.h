// The platform's own copy of a published type library: everything the
// ITypeLib and ITypeInfo objects and the dispatch work from, independent of
// the module that described it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "vlm/typeinfo.h"

namespace vlm::typelib {

struct ParamData {
  std::u16string name;
  PARAMINFO info;
  int32_t defaultNumber = 0;
  std::u16string defaultText;
};

struct MemberData {
  std::u16string name;
  std::u16string help;
  uint16_t slot = 0;  // index in the interface's table of functions
  FUNCDESC desc{};    // lprgParams points into paramInfos
  std::vector<ParamData> params;
  std::vector<PARAMINFO> paramInfos;
};

struct ConstantData {
  std::u16string name;
  std::u16string help;
  VARDESC desc{};
};

struct TypeData {
  TYPEKIND kind = TKIND_INTERFACE;
  std::u16string name;
  std::u16string help;
  GUID guid = GUID_NULL;
  uint16_t typeFlags = 0;
  std::vector<MemberData> members;
  std::vector<uint16_t> implemented;  // for a class: indexes of its interfaces
  std::vector<ConstantData> constants;  // for an enumeration
};

struct LibraryData {
  std::u16string name;
  std::u16string help;
  TLIBATTR attr{};
  std::vector<TypeData> types;  // the interfaces, then the classes, then the enumerations
};

// Nothing when the description is malformed (a type the dispatch cannot
// pass, a return value that is not the last parameter, a bad index).
std::optional<LibraryData> CopyDescription(const TypeLibraryDescription& d);

// The copy of the library that the module file at path publishes, if it is
// loaded and publishes one.
std::optional<LibraryData> CopyPublished(const std::string& path);

}  // namespace vlm::typelib
