/*
 * Presents a copied type library through ITypeLib and ITypeInfo. The library object owns the data
 * and builds one type information per type, in the same order, so one index serves both lists.
 * Each type information points into that data and forwards its reference count to the library,
 * which keeps everything alive while any part is held. Name lookup and calls go on to NamesToIds
 * and InvokeMember, while the descriptions handed out are pointers into the library's data.
 */
#include "typeinfo/type_library_object.h"

#include <memory>
#include <new>

#include "typeinfo/dispatch_invoke.h"
#include "vlm/interface_guard.h"
#include "vlm/single_interface_object.h"

namespace vlm::typelib {
namespace {

// Each output is optional and is cleared first, so a failure leaves no stale pointer. The help
// context and help file stay at zero and null, as the library data holds neither.
HRESULT Document(const std::u16string& name, const std::u16string& doc, BSTR* nameOut, BSTR* docOut,
                 DWORD* helpContext, BSTR* helpFile) {
  if (nameOut) *nameOut = nullptr;
  if (docOut) *docOut = nullptr;
  if (helpFile) *helpFile = nullptr;
  if (helpContext) *helpContext = 0;
  // Both copies are made before either is handed out.
  Bstr nameCopy = nameOut ? Bstr(name) : Bstr(), docCopy = docOut ? Bstr(doc) : Bstr();
  // A null copy counts as a failure only if the caller asked for that string; otherwise it was
  // left null on purpose.
  if ((nameOut && !nameCopy.get()) || (docOut && !docCopy.get())) return E_OUTOFMEMORY;
  if (nameOut) *nameOut = nameCopy.release();
  if (docOut) *docOut = docCopy.release();
  return S_OK;
}

class TypeLibrary;

// Each type information lives inside its library and shares its count.
class TypeInfo final : public ITypeInfo {
 public:
  // The library pointer is not counted: the library contains this object, and a counted reference
  // back would keep it from ever being freed.
  TypeInfo(TypeLibrary* lib, UINT index, const TypeData* data) : lib_(lib), index_(index), data_(data) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetTypeAttr(TYPEATTR* attr) override;
  // The caller receives a pointer into the library's data, not a copy, and may use it only while
  // holding a reference to the library or one of its type informations.
  HRESULT GetFuncDesc(UINT index, const FUNCDESC** desc) override {
    if (!desc) return E_INVALIDARG;
    *desc = nullptr;
    if (index >= data_->members.size()) return TYPE_E_ELEMENTNOTFOUND;
    *desc = &data_->members[index].desc;
    return S_OK;
  }
  // Gives the member's own name first, then its parameters in declared order, including a return
  // value parameter. For a method with two parameters and maxNames 2, the result is the method's
  // name and the first parameter's, with count 2. A constant yields its name alone.
  HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) override try {
    if (!names || !count) return E_INVALIDARG;
    *count = 0;
    std::vector<const std::u16string*> all;
    if (const ConstantData* c = Constant(id)) {
      all.push_back(&c->name);
    } else if (const MemberData* m = Member(id)) {
      all.push_back(&m->name);
      for (const ParamData& p : m->params) all.push_back(&p.name);
    } else {
      return TYPE_E_ELEMENTNOTFOUND;
    }
    // Every copy is made before any is handed out.
    std::vector<Bstr> copies;
    // An early return here lets the vector free the copies made so far, and the caller still sees
    // a count of zero.
    for (UINT i = 0; i < maxNames && i < all.size(); ++i) {
      copies.emplace_back(*all[i]);
      if (!copies.back().get()) return E_OUTOFMEMORY;
    }
    for (Bstr& copy : copies) names[(*count)++] = copy.release();
    return S_OK;
  } catch (...) {
    // Growing the vectors can throw, and the exception must not cross the interface.
    return FailureOfCaughtException();
  }
  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
    return NamesToIds(*data_, names, count, ids);
  }
  HRESULT Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) override {
    // Only an interface has a function table to call through; classes and enumerations are turned
    // away.
    if (data_->kind != TKIND_INTERFACE) return TYPE_E_ELEMENTNOTFOUND;
    try {
      return InvokeMember(instance, *data_, id, flags, params, result, excep, argErr);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
  // MEMBERID_NIL asks about the type itself. Other identifiers are tried as constants, then as
  // members.
  HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, DWORD* helpContext, BSTR* helpFile) override {
    if (id == MEMBERID_NIL) return Document(data_->name, data_->help, name, doc, helpContext, helpFile);
    if (const ConstantData* c = Constant(id)) return Document(c->name, c->help, name, doc, helpContext, helpFile);
    const MemberData* m = Member(id);
    if (!m) return TYPE_E_ELEMENTNOTFOUND;
    return Document(m->name, m->help, name, doc, helpContext, helpFile);
  }
  HRESULT GetImplementedType(UINT index, ITypeInfo** info) override;
  HRESULT GetContainingTypeLib(ITypeLib** lib, UINT* index) override;
  HRESULT GetVarDesc(UINT index, const VARDESC** desc) override {
    if (!desc) return E_INVALIDARG;
    *desc = nullptr;
    if (index >= data_->constants.size()) return TYPE_E_ELEMENTNOTFOUND;
    *desc = &data_->constants[index].desc;
    return S_OK;
  }

 private:
  const ConstantData* Constant(MEMBERID id) const {
    for (const ConstantData& c : data_->constants)
      if (c.desc.memid == id) return &c;
    return nullptr;
  }
  // Returns the first match in description order. When a property's get and put share an
  // identifier, names and documentation come from whichever is described first; InvokeMember
  // selects by the kind of call instead.
  const MemberData* Member(MEMBERID id) const {
    for (const MemberData& m : data_->members)
      if (m.desc.memid == id) return &m;
    return nullptr;
  }

  TypeLibrary* lib_;
  UINT index_;
  const TypeData* data_;
};

class TypeLibrary final : public SingleInterfaceObject<ITypeLib, IID_ITypeLib> {
 public:
  explicit TypeLibrary(LibraryData data) : data_(std::move(data)) {
    // The type informations point into data_.types, and callers receive addresses of elements of
    // infos_, so neither vector may grow or shrink after construction.
    infos_.reserve(data_.types.size());
    for (UINT i = 0; i < data_.types.size(); ++i) infos_.emplace_back(this, i, &data_.types[i]);
  }

  UINT GetTypeInfoCount() override { return (UINT)infos_.size(); }
  HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override {
    if (!info) return E_INVALIDARG;
    *info = nullptr;
    if (index >= infos_.size()) return TYPE_E_ELEMENTNOTFOUND;
    *info = &infos_[index];
    // This reference on the library is the one that the caller gives back through the type
    // information's Release.
    AddRef();
    return S_OK;
  }
  HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override {
    if (!info) return E_INVALIDARG;
    *info = nullptr;
    // The first type with the guid wins. Enumerations are copied without one and keep GUID_NULL.
    for (UINT i = 0; i < data_.types.size(); ++i)
      if (data_.types[i].guid == guid) return GetTypeInfo(i, info);
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetLibAttr(TLIBATTR* attr) override {
    if (!attr) return E_INVALIDARG;
    *attr = data_.attr;
    return S_OK;
  }
  HRESULT GetDocumentation(int32_t index, BSTR* name, BSTR* doc, DWORD* helpContext, BSTR* helpFile) override {
    // Index -1 stands for the library itself; other negative values are refused before the cast to
    // size_t could turn them into huge indexes.
    if (index == -1) return Document(data_.name, data_.help, name, doc, helpContext, helpFile);
    if (index < 0 || (size_t)index >= data_.types.size()) return TYPE_E_ELEMENTNOTFOUND;
    return Document(data_.types[index].name, data_.types[index].help, name, doc, helpContext, helpFile);
  }

  const LibraryData& data() const { return data_; }

 private:
  LibraryData data_;
  std::vector<TypeInfo> infos_;
};

// Answers only for itself and never hands out the library's ITypeLib: the two share a count but
// not an identity. GetContainingTypeLib is the way to the library.
HRESULT TypeInfo::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown && riid != IID_ITypeInfo) return E_NOINTERFACE;
  *ppv = static_cast<ITypeInfo*>(this);
  AddRef();
  return S_OK;
}
ULONG TypeInfo::AddRef() { return lib_->AddRef(); }
ULONG TypeInfo::Release() { return lib_->Release(); }

HRESULT TypeInfo::GetTypeAttr(TYPEATTR* attr) {
  if (!attr) return E_INVALIDARG;
  // Locale and version come from the library, since types carry none of their own. The three
  // counts depend on the kind: an interface with five members reports 5, 0 and 0, a class 0, 1 and
  // 0.
  const TLIBATTR& lib = lib_->data().attr;
  *attr = {data_->guid, lib.lcid, data_->kind, (WORD)data_->members.size(), (WORD)data_->implemented.size(),
           data_->typeFlags, lib.wMajorVerNum, lib.wMinorVerNum, (WORD)data_->constants.size()};
  return S_OK;
}

HRESULT TypeInfo::GetImplementedType(UINT index, ITypeInfo** info) {
  if (!info) return E_INVALIDARG;
  *info = nullptr;
  if (index >= data_->implemented.size()) return TYPE_E_ELEMENTNOTFOUND;
  // The stored value is a position in the library's type list, so GetTypeInfo can resolve it and
  // add the reference. Only classes have an entry, a single one, so index 0 gives the default
  // interface.
  return lib_->GetTypeInfo(data_->implemented[index], info);
}

HRESULT TypeInfo::GetContainingTypeLib(ITypeLib** lib, UINT* index) {
  if (!lib) return E_INVALIDARG;
  *lib = lib_;
  // The caller owns this reference and releases it separately from the one held on the type
  // information.
  lib_->AddRef();
  if (index) *index = index_;
  return S_OK;
}

}  // namespace

// The data is moved all the way into the object. A copy would leave each lprgParams pointing into
// the source's arrays, which die with it.
HRESULT CreateTypeLibrary(LibraryData data, ITypeLib** lib) {
  if (!lib) return E_INVALIDARG;
  *lib = new (std::nothrow) TypeLibrary(std::move(data));
  return *lib ? S_OK : E_OUTOFMEMORY;
}

}  // namespace vlm::typelib
