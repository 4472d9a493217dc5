/*
 * Turns a module's description of its type library into a copy that owns its strings and arrays,
 * checking it on the way. CopyDescription walks interfaces, classes and enumerations in that order
 * and hands each interface member to CopyMember. One malformed entry rejects the whole library.
 * The order matters, because a class refers to its interface by an index that must also hold in
 * the combined list of types.
 */
#include "typeinfo/type_library_data.h"

namespace vlm::typelib {
namespace {

std::u16string Text(const char16_t* s) { return s ? std::u16string(s) : std::u16string(); }

// What the slot call can pass: integer-class values, and pointers. A
// floating-point value travels in other registers, so VT_R8 may only be
// written through an out parameter; a VT_VARIANT is passed by its address,
// in or out.
bool IsPassable(VARTYPE vt, uint16_t flags) {
  switch (vt) {
    case VT_BSTR:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_BOOL:
    case VT_VARIANT: return true;
    case VT_R8: return flags & PARAMFLAG_FOUT;
    default: return false;
  }
}

std::optional<MemberData> CopyMember(const MemberDescription& m, uint16_t slot) {
  // A missing parameter array is accepted only with a count of zero.
  if (!m.name || (m.paramCount && !m.params)) return std::nullopt;
  MemberData out;
  out.name = Text(m.name);
  out.help = Text(m.helpString);
  out.slot = slot;
  for (uint16_t i = 0; i < m.paramCount; ++i) {
    const ParamDescription& p = m.params[i];
    bool retval = p.flags & PARAMFLAG_FRETVAL;
    // InvokeMember looks for the return value only in the last parameter and passes an address for
    // it, hence both conditions. With three parameters, a return value at i = 1 fails because 2 is
    // not 3.
    if (!IsPassable(p.type, p.flags) || (retval && (i + 1 != m.paramCount || !(p.flags & PARAMFLAG_FOUT)))) return std::nullopt;
    ParamData param;
    param.name = Text(p.name);
    param.info = {p.type, p.flags};
    param.defaultNumber = p.defaultNumber;
    param.defaultText = Text(p.defaultText);
    if (p.flags & PARAMFLAG_FOPT) ++out.desc.cParamsOpt;
    out.params.push_back(std::move(param));
    // Repeats the entry just added to params, because FUNCDESC needs a contiguous array of
    // PARAMINFO alone.
    out.paramInfos.push_back({p.type, p.flags});
  }
  out.desc.memid = m.id;
  out.desc.invkind = m.kind;
  out.desc.cParams = (SHORT)m.paramCount;
  // A byte offset into the function table: slot 7 with 8-byte pointers gives 56. InvokeMember
  // calls by slot, not by this value.
  out.desc.oVft = (SHORT)(slot * sizeof(void*));
  return out;
}

}  // namespace

std::optional<LibraryData> CopyDescription(const TypeLibraryDescription& d) {
  if ((d.interfaceCount && !d.interfaces) || (d.classCount && !d.classes) || (d.enumCount && !d.enums))
    return std::nullopt;
  LibraryData lib;
  lib.name = Text(d.name);
  lib.help = Text(d.helpString);
  lib.attr = {d.libid, d.lcid, d.syskind, d.majorVersion, d.minorVersion, 0};
  for (uint16_t i = 0; i < d.interfaceCount; ++i) {
    const InterfaceDescription& itf = d.interfaces[i];
    if (itf.memberCount && !itf.members) return std::nullopt;
    TypeData t;
    t.kind = TKIND_INTERFACE;
    t.name = Text(itf.name);
    t.help = Text(itf.helpString);
    t.guid = itf.iid;
    t.typeFlags = itf.typeFlags;
    for (uint16_t m = 0; m < itf.memberCount; ++m) {
      // Slots follow the order of description: with firstSlot 3, the third member gets slot 5.
      // Reordering members in a description therefore changes which function is called.
      auto member = CopyMember(itf.members[m], (uint16_t)(itf.firstSlot + m));
      if (!member) return std::nullopt;
      t.members.push_back(std::move(*member));
    }
    lib.types.push_back(std::move(t));
  }
  for (uint16_t i = 0; i < d.classCount; ++i) {
    const ClassDescription& c = d.classes[i];
    // Interfaces were added first, so an index below interfaceCount means the same entry in
    // lib.types.
    if (c.defaultInterface >= d.interfaceCount) return std::nullopt;
    TypeData t;
    t.kind = TKIND_COCLASS;
    t.name = Text(c.name);
    t.help = Text(c.helpString);
    t.guid = c.clsid;
    t.typeFlags = c.typeFlags;
    t.implemented.push_back(c.defaultInterface);
    lib.types.push_back(std::move(t));
  }
  for (uint16_t i = 0; i < d.enumCount; ++i) {
    const EnumDescription& e = d.enums[i];
    if (e.constantCount && !e.constants) return std::nullopt;
    TypeData t;
    t.kind = TKIND_ENUM;
    t.name = Text(e.name);
    t.help = Text(e.helpString);
    // Numbering restarts for each enumeration, so a constant's identifier is unique only within
    // its own type; the third one gets 0x40000002.
    for (uint16_t k = 0; k < e.constantCount; ++k) {
      const ConstantDescription& c = e.constants[k];
      if (!c.name) return std::nullopt;
      // Constants are numbered apart from the dispatch identifiers of members.
      t.constants.push_back({Text(c.name), Text(c.helpString), {(MEMBERID)(0x40000000 + k), VAR_CONST, c.value}});
    }
    lib.types.push_back(std::move(t));
  }
  // Only now, with every vector in its final place, may descriptions point
  // into them.
  for (TypeData& t : lib.types)
    for (MemberData& m : t.members) m.desc.lprgParams = m.paramInfos.empty() ? nullptr : m.paramInfos.data();
  // Moving a vector keeps its buffer, so the parameter pointers survive the return. A copied
  // LibraryData would still point into the original's paramInfos.
  return lib;
}

}  // namespace vlm::typelib
