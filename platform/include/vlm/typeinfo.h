// Type libraries: the description of a module's interfaces and classes that
// script hosts work from, and the dispatch that calls members by name.
//
// A module describes its library with the tables below (compiled into it)
// and publishes them while it is loaded; the platform loads a library from a
// module's file, registers it under TypeLib\{libid}\<major>.<minor>, finds it
// again from the registry, and serves ITypeLib and ITypeInfo from a copy.
#pragma once
#include "vlm/variant.h"

typedef DISPID MEMBERID;

enum SYSKIND : uint32_t { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };
enum TYPEKIND : uint32_t { TKIND_ENUM = 0, TKIND_INTERFACE = 3, TKIND_DISPATCH = 4, TKIND_COCLASS = 5 };
enum VARKIND : uint32_t { VAR_CONST = 2 };
enum INVOKEKIND : uint16_t {
  INVOKE_FUNC = 1,
  INVOKE_PROPERTYGET = 2,
  INVOKE_PROPERTYPUT = 4,
  INVOKE_PROPERTYPUTREF = 8,
};
enum : uint16_t {
  PARAMFLAG_NONE = 0,
  PARAMFLAG_FIN = 0x1,
  PARAMFLAG_FOUT = 0x2,
  PARAMFLAG_FRETVAL = 0x8,
  PARAMFLAG_FOPT = 0x10,
  PARAMFLAG_FHASDEFAULT = 0x20,
};
enum : uint16_t {
  TYPEFLAG_FCANCREATE = 0x2,
  TYPEFLAG_FDUAL = 0x40,
  TYPEFLAG_FOLEAUTOMATION = 0x100,
};
constexpr LCID LOCALE_NEUTRAL = 0;
constexpr MEMBERID MEMBERID_NIL = -1;

struct TLIBATTR {
  GUID guid;
  LCID lcid;
  SYSKIND syskind;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  WORD wLibFlags;
};

// What a type information describes, copied out to the caller.
struct TYPEATTR {
  GUID guid;
  LCID lcid;
  TYPEKIND typekind;
  WORD cFuncs;
  WORD cImplTypes;
  WORD wTypeFlags;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  WORD cVars;  // the constants of an enumeration
};

// One parameter: its automation type (an out parameter is a pointer to it)
// and its PARAMFLAG_* marks.
struct PARAMINFO {
  VARTYPE vt;
  WORD wParamFlags;
};

// One member, valid while its type information lives. oVft is the byte
// offset of its slot in the interface's table of functions.
struct FUNCDESC {
  MEMBERID memid;
  INVOKEKIND invkind;
  SHORT cParams;
  SHORT cParamsOpt;
  SHORT oVft;
  const PARAMINFO* lprgParams;
};

// One constant of an enumeration, valid while its type information lives.
struct VARDESC {
  MEMBERID memid;
  VARKIND varkind;
  int32_t value;
};

struct ITypeLib;

struct ITypeInfo : IUnknown {
  virtual HRESULT GetTypeAttr(TYPEATTR* attr) = 0;
  virtual HRESULT GetFuncDesc(UINT index, const FUNCDESC** desc) = 0;
  // The member's name followed by its parameters' names.
  virtual HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) = 0;
  // Case-insensitive, as automation names are: the member, then its parameters.
  virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) = 0;
  // Calls the member on instance, a pointer to the interface this describes.
  virtual HRESULT Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* excep, UINT* argErr) = 0;
  // MEMBERID_NIL documents the type itself.
  virtual HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) = 0;
  // For a class: the type information of one of the interfaces it implements.
  virtual HRESULT GetImplementedType(UINT index, ITypeInfo** info) = 0;
  virtual HRESULT GetContainingTypeLib(ITypeLib** lib, UINT* index) = 0;
  // For an enumeration: one of its constants.
  virtual HRESULT GetVarDesc(UINT index, const VARDESC** desc) = 0;
};

struct ITypeLib : IUnknown {
  virtual UINT GetTypeInfoCount() = 0;
  virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** info) = 0;
  virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) = 0;
  virtual HRESULT GetLibAttr(TLIBATTR* attr) = 0;
  // index -1 documents the library itself.
  virtual HRESULT GetDocumentation(int32_t index, BSTR* name, BSTR* docString, DWORD* helpContext,
                                   BSTR* helpFile) = 0;
};

namespace vlm {

// The tables a module compiles in. Texts are zero-terminated UTF-16.
struct ParamDescription {
  const char16_t* name;
  // VT_BSTR, VT_I2, VT_I4, VT_I8 or VT_BOOL; VT_R8 as an out parameter;
  // VT_VARIANT, which the member takes as a VARIANT* (in or out).
  VARTYPE type;
  uint16_t flags;
  // With PARAMFLAG_FHASDEFAULT: the default, a number or (for VT_BSTR) a text.
  int32_t defaultNumber;
  const char16_t* defaultText;
};

// One slot of an interface: a method, or one accessor of a property.
struct MemberDescription {
  const char16_t* name;
  DISPID id;
  INVOKEKIND kind;
  const ParamDescription* params;
  uint16_t paramCount;
  const char16_t* helpString;
};

struct InterfaceDescription {
  const char16_t* name;
  IID iid;
  const char16_t* helpString;
  uint16_t typeFlags;
  // Slots of the base interfaces before the first member (7 after IDispatch).
  uint16_t firstSlot;
  const MemberDescription* members;  // in slot order
  uint16_t memberCount;
};

struct ClassDescription {
  const char16_t* name;
  CLSID clsid;
  const char16_t* helpString;
  uint16_t typeFlags;
  uint16_t defaultInterface;  // index into the library's interfaces
};

// An enumeration of named constants (the values a property takes).
struct ConstantDescription {
  const char16_t* name;
  int32_t value;
  const char16_t* helpString;
};

struct EnumDescription {
  const char16_t* name;
  const char16_t* helpString;
  const ConstantDescription* constants;
  uint16_t constantCount;
};

struct TypeLibraryDescription {
  const char16_t* name;
  GUID libid;
  uint16_t majorVersion;
  uint16_t minorVersion;
  LCID lcid;
  SYSKIND syskind;
  const char16_t* helpString;
  const InterfaceDescription* interfaces;
  uint16_t interfaceCount;
  const ClassDescription* classes;
  uint16_t classCount;
  const EnumDescription* enums;
  uint16_t enumCount;
};

// A module's type library, known to the platform while the object lives
// (a static object of the module: from load to unload).
class PublishedTypeLibrary {
 public:
  explicit PublishedTypeLibrary(const TypeLibraryDescription& description);
  ~PublishedTypeLibrary();
  PublishedTypeLibrary(const PublishedTypeLibrary&) = delete;
  PublishedTypeLibrary& operator=(const PublishedTypeLibrary&) = delete;

 private:
  const TypeLibraryDescription& description_;
};

// A library straight from a description in memory, for hosts and tests that
// describe an interface of their own.
HRESULT CreateTypeLibraryFromDescription(const TypeLibraryDescription& description, ITypeLib** lib);

// The type information of one interface of a registered library.
HRESULT LoadRegisteredTypeInfo(REFGUID libid, WORD major, WORD minor, LCID lcid, REFIID iid, ITypeInfo** info);

}  // namespace vlm

// The library published by the module file at path (loading it if needed).
VLM_EXPORT HRESULT LoadTypeLib(LPCOLESTR path, ITypeLib** lib);
// Finds the library's module in the registry and loads it from there.
VLM_EXPORT HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** lib);
// Registers the library under its identity and version, with the module's
// path and its help folder, and its interfaces under Interface\{iid}.
VLM_EXPORT HRESULT RegisterTypeLib(ITypeLib* lib, LPCOLESTR fullPath, LPCOLESTR helpDir);
VLM_EXPORT HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND syskind);
