#include "typeinfo/dispatch_invoke.h"

#include <cstring>
#include <vector>

#include "typeinfo/vtable_call.h"
#include "vlm/errorinfo.h"

namespace vlm::typelib {
namespace {

// Ignores case for the letters A to Z only; other characters must match exactly. The end of b is
// tested at each step, so b is not read past its terminator when a is longer.
bool SameName(std::u16string_view a, const OLECHAR* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (y == 0) return false;
    if (x >= 'A' && x <= 'Z') x = (char16_t)(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = (char16_t)(y - 'A' + 'a');
    if (x != y) return false;
  }
  return b[i] == 0;
}

// Several members can share one identifier, such as the get and put of a property, so the call
// flags decide between them. The first member of each kind wins.
const MemberData* FindMember(const TypeData& type, MEMBERID id, WORD flags, bool* idKnown) {
  *idKnown = false;
  const MemberData* get = nullptr;
  const MemberData* method = nullptr;
  const MemberData* put = nullptr;
  const MemberData* putRef = nullptr;
  for (const MemberData& m : type.members) {
    if (m.desc.memid != id) continue;
    *idKnown = true;
    switch (m.desc.invkind) {
      case INVOKE_FUNC: method = method ? method : &m; break;
      case INVOKE_PROPERTYGET: get = get ? get : &m; break;
      case INVOKE_PROPERTYPUT: put = put ? put : &m; break;
      case INVOKE_PROPERTYPUTREF: putRef = putRef ? putRef : &m; break;
    }
  }
  if (flags & DISPATCH_PROPERTYPUT) return put;
  // A property without a by-reference setter takes the assignment through its plain one.
  if (flags & DISPATCH_PROPERTYPUTREF) return putRef ? putRef : put;
  // Hosts may set the method and get flags together when they cannot tell the two apart; a method
  // then goes first and the get is the fallback.
  if ((flags & DISPATCH_METHOD) && method) return method;
  if (flags & DISPATCH_PROPERTYGET) return get;
  return nullptr;
}

// A host leaves out an argument in the middle of the list by passing the error
// DISP_E_PARAMNOTFOUND in its place.
bool IsMissing(const VARIANT* v) { return !v || (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND); }

HRESULT DefaultOf(const ParamData& p, VARIANT* out) {
  VariantInit(out);
  if (p.info.vt == VT_VARIANT) return S_OK;  // an omitted variant arrives empty
  out->vt = p.info.vt;
  switch (p.info.vt) {
    case VT_BSTR:
      out->bstrVal = SysAllocStringLen(p.defaultText.data(), (UINT)p.defaultText.size());
      return out->bstrVal ? S_OK : E_OUTOFMEMORY;
    case VT_I2: out->iVal = (int16_t)p.defaultNumber; break;
    case VT_BOOL: out->boolVal = p.defaultNumber ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_I8: out->llVal = p.defaultNumber; break;
    case VT_R8: out->dblVal = p.defaultNumber; break;
    default: out->lVal = p.defaultNumber; break;
  }
  return S_OK;
}

// An in parameter as the slot call passes it; a variant by its address.
intptr_t PassedValue(VARIANT& v, VARTYPE formal) {
  if (formal == VT_VARIANT) return reinterpret_cast<intptr_t>(&v);
  switch (v.vt) {
    case VT_BSTR: return reinterpret_cast<intptr_t>(v.bstrVal);
    case VT_I2: return v.iVal;
    case VT_BOOL: return v.boolVal;
    case VT_I8: return (intptr_t)v.llVal;
    default: return v.lVal;
  }
}

// Where an out parameter's callee writes: the field of the variant that
// matches its type, or the whole variant when the member hands one back.
void* OutField(VARIANT& v) { return v.vt == VT_EMPTY ? static_cast<void*>(&v) : &v.llVal; }

// A host's argument for a VT_VARIANT parameter: a copy of the variant, the
// one it refers to when it is a reference to one.
HRESULT CopyArgument(VARIANT* to, const VARIANT* given) {
  if (given->vt == (VT_BYREF | VT_VARIANT)) {
    if (!given->pvarVal) return DISP_E_TYPEMISMATCH;
    given = given->pvarVal;
  }
  return VariantCopy(to, given);
}

// The variants made for one call, cleared whatever happens.
class CallValues {
 public:
  explicit CallValues(size_t count) : values_(count) {
    for (VARIANT& v : values_) VariantInit(&v);
  }
  ~CallValues() {
    for (VARIANT& v : values_) VariantClear(&v);
  }
  VARIANT& operator[](size_t i) { return values_[i]; }

 private:
  std::vector<VARIANT> values_;
};

void FillException(void* instance, REFIID iid, HRESULT failure, EXCEPINFO* excep) {
  std::memset(excep, 0, sizeof *excep);
  excep->scode = failure;
  // The thread's error record belongs to this failure only when the object
  // says that the interface reports through error records.
  ComPtr<ISupportErrorInfo> support;
  IUnknown* object = static_cast<IUnknown*>(instance);
  if (FAILED(object->QueryInterface(IID_ISupportErrorInfo, support.outVoid())) || !support) return;
  ComPtr<IErrorInfo> info;
  if (support->InterfaceSupportsErrorInfo(iid) != S_OK || GetErrorInfo(0, info.out()) != S_OK || !info) return;
  info->GetSource(&excep->bstrSource);
  info->GetDescription(&excep->bstrDescription);
  info->GetHelpFile(&excep->bstrHelpFile);
  info->GetHelpContext(&excep->dwHelpContext);
}

}  // namespace

HRESULT NamesToIds(const TypeData& type, LPOLESTR* names, UINT count, MEMBERID* ids) {
  if (!names || !ids) return E_INVALIDARG;
  // Set first, so that names without a match keep DISPID_UNKNOWN on each later return.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (count == 0) return S_OK;
  if (!names[0]) return DISP_E_UNKNOWNNAME;
  // Parameter names belong to the first member of the name that has them all.
  const MemberData* named = nullptr;
  UINT best = 0;
  for (const MemberData& m : type.members) {
    if (!SameName(m.name, names[0])) continue;
    UINT found = 0;
    for (UINT i = 1; i < count; ++i)
      for (const ParamData& p : m.params)
        if (names[i] && SameName(p.name, names[i])) ++found;
    // Strictly more matches are needed to replace an earlier member, so on a tie the first one
    // stays.
    if (!named || found > best) {
      named = &m;
      best = found;
    }
  }
  if (!named) return DISP_E_UNKNOWNNAME;
  ids[0] = named->desc.memid;
  HRESULT hr = S_OK;
  for (UINT i = 1; i < count; ++i) {
    for (size_t p = 0; p < named->params.size(); ++p)
      if (names[i] && SameName(named->params[p].name, names[i])) ids[i] = (MEMBERID)p;
    // The loop goes on after a miss, so the host still gets the identifiers of the names that were
    // found.
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT InvokeMember(void* instance, const TypeData& type, MEMBERID id, WORD flags, DISPPARAMS* params,
                     VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
  if (!instance || !params) return E_INVALIDARG;
  if (params->cNamedArgs > params->cArgs || (params->cArgs && !params->rgvarg) ||
      (params->cNamedArgs && !params->rgdispidNamedArgs))
    return E_INVALIDARG;
  bool idKnown = false;
  const MemberData* member = FindMember(type, id, flags, &idKnown);
  if (!member) return DISP_E_MEMBERNOTFOUND;

  const std::vector<ParamData>& formal = member->params;
  size_t inCount = formal.size();
  bool hasRetval = inCount && (formal.back().info.wParamFlags & PARAMFLAG_FRETVAL);
  if (hasRetval) --inCount;
  if (formal.size() > kMaxCallArguments) return DISP_E_BADPARAMCOUNT;

  // The host's argument for each parameter: positional ones come last in
  // rgvarg, in reverse order; named ones first, identified by position.
  std::vector<VARIANT*> given(inCount, nullptr);
  std::vector<UINT> givenAt(inCount, 0);
  UINT positional = params->cArgs - params->cNamedArgs;
  if (positional > inCount) return DISP_E_BADPARAMCOUNT;
  for (UINT i = 0; i < positional; ++i) {
    given[i] = &params->rgvarg[params->cArgs - 1 - i];
    givenAt[i] = params->cArgs - 1 - i;
  }
  bool isPut = member->desc.invkind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF);
  for (UINT j = 0; j < params->cNamedArgs; ++j) {
    DISPID target = params->rgdispidNamedArgs[j];
    if (target == DISPID_PROPERTYPUT && isPut && inCount) target = (DISPID)(inCount - 1);
    if (target < 0 || (size_t)target >= inCount || given[target]) {
      if (argErr) *argErr = j;
      return DISP_E_PARAMNOTFOUND;
    }
    given[target] = &params->rgvarg[j];
    givenAt[target] = j;
  }

  CallValues values(formal.size());
  intptr_t args[kMaxCallArguments] = {};
  for (size_t k = 0; k < formal.size(); ++k) {
    const ParamData& p = formal[k];
    bool out = p.info.wParamFlags & PARAMFLAG_FOUT;
    if (k == inCount) {  // the return value
      if (p.info.vt != VT_VARIANT) values[k].vt = p.info.vt;
      args[k] = reinterpret_cast<intptr_t>(OutField(values[k]));
      continue;
    }
    VARIANT* a = given[k];
    if (IsMissing(a)) {
      if (!(p.info.wParamFlags & PARAMFLAG_FOPT)) return a ? DISP_E_PARAMNOTOPTIONAL : DISP_E_BADPARAMCOUNT;
      HRESULT hr = DefaultOf(p, &values[k]);
      if (FAILED(hr)) return hr;
      args[k] = out ? reinterpret_cast<intptr_t>(OutField(values[k])) : PassedValue(values[k], p.info.vt);
      continue;
    }
    if (out) {
      // The callee writes through the host's own reference.
      if (a->vt != (VT_BYREF | p.info.vt) || !a->byref) {
        if (argErr) *argErr = givenAt[k];
        return DISP_E_TYPEMISMATCH;
      }
      args[k] = reinterpret_cast<intptr_t>(a->byref);
      continue;
    }
    HRESULT hr = p.info.vt == VT_VARIANT ? CopyArgument(&values[k], a) : VariantChangeType(&values[k], a, 0, p.info.vt);
    if (FAILED(hr)) {
      if (argErr) *argErr = givenAt[k];
      return hr == E_OUTOFMEMORY || hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
    }
    args[k] = PassedValue(values[k], p.info.vt);
  }

  // Only a record that the member sets belongs to its failure; an older one
  // on the thread would give the host another failure's description.
  SetErrorInfo(0, nullptr);
  HRESULT hr = CallSlot(instance, member->slot, args, (unsigned)formal.size());
  if (FAILED(hr)) {
    if (excep) FillException(instance, type.guid, hr, excep);
    return DISP_E_EXCEPTION;
  }
  if (result) {
    VariantInit(result);
    if (hasRetval) {
      *result = values[inCount];
      VariantInit(&values[inCount]);  // the host owns it now
    }
  }
  return S_OK;
}

}  // namespace vlm::typelib
