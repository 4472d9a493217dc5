"""Late-bound objects: members resolved by name through IDispatch."""

import ctypes
import os

from . import _platform as P


class Sonometa2Error(Exception):
    """A failed call, with its status and the error record's texts."""

    def __init__(self, status, description=None, source=None, member=None):
        self.status = status & 0xFFFFFFFF
        self.description = description
        self.source = source
        self.member = member
        text = "0x%08X" % self.status
        if description:
            text += ": " + description
        if member:
            text = member + ": " + text
        super().__init__(text)


# Dispatch statuses that mean the arguments were wrong, as Python says it.
_ARGUMENT_ERRORS = {
    P.DISP_E_BADPARAMCOUNT & 0xFFFFFFFF: (TypeError, "wrong number of arguments"),
    P.DISP_E_PARAMNOTOPTIONAL & 0xFFFFFFFF: (TypeError, "a required argument is missing"),
    P.DISP_E_TYPEMISMATCH & 0xFFFFFFFF: (TypeError, "an argument has the wrong type"),
    P.DISP_E_OVERFLOW & 0xFFFFFFFF: (OverflowError, "an argument is out of range"),
}


def _take_error_record():
    """Description and source of the thread's error record, taking it."""
    info = ctypes.c_void_p()
    if P.lib.GetErrorInfo(0, ctypes.byref(info)) != 0 or not info:
        return None, None
    texts = []
    for slot in (5, 4):  # GetDescription, GetSource
        s = ctypes.c_void_p()
        P.vtable_call(info, slot, P.HRESULT, ctypes.POINTER(ctypes.c_void_p))(info, ctypes.byref(s))
        texts.append(P.bstr_text(s.value))
        P.lib.SysFreeString(s)
    P.vtable_call(info, 2, ctypes.c_uint32)(info)  # Release
    return texts[0], texts[1]


class ByteArray:
    """Bytes to pass as an array of bytes (VT_ARRAY | VT_UI1); plain bytes
    stand for a file name."""

    def __init__(self, data):
        self.data = bytes(data)


def _array_variant(v, vt, count):
    array = P.lib.SafeArrayCreateVector(vt, 0, count)
    if not array:
        raise MemoryError("cannot make an array of %d elements" % count)
    v.vt = P.VT_ARRAY | vt
    v.value.ptr = array
    return P.SAFEARRAY.from_address(array)


def _to_variant(value, v):
    if isinstance(value, ByteArray):
        a = _array_variant(v, P.VT_UI1, len(value.data))
        ctypes.memmove(a.pvData, value.data, len(value.data))
    elif isinstance(value, (list, tuple)):
        a = _array_variant(v, P.VT_BSTR, len(value))
        items = (ctypes.c_void_p * len(value)).from_address(a.pvData) if value else ()
        for i, text in enumerate(value):
            items[i] = P.bstr_from(str(text))
    elif isinstance(value, bool):
        v.vt = P.VT_BOOL
        v.value.boolVal = -1 if value else 0
    elif isinstance(value, int):
        if -2**31 <= value < 2**31:
            v.vt = P.VT_I4
            v.value.lVal = value
        else:
            v.vt = P.VT_I8
            v.value.llVal = value
    elif isinstance(value, float):
        v.vt = P.VT_R8
        v.value.dblVal = value
    elif value is None:
        v.vt = P.VT_BSTR
        v.value.bstrVal = None
    elif isinstance(value, (bytes, os.PathLike)):
        v.vt = P.VT_BSTR  # a file name: its bytes, as the file system holds them
        v.value.bstrVal = P.bstr_from(os.fsdecode(value))
    else:
        v.vt = P.VT_BSTR
        v.value.bstrVal = P.bstr_from(str(value))


def _from_variant(v):
    vt = v.vt
    if vt == P.VT_EMPTY:
        return None
    if vt == P.VT_BSTR:
        return P.bstr_text(v.value.bstrVal)
    if vt == P.VT_BOOL:
        return v.value.boolVal != 0
    if vt == P.VT_I2:
        return v.value.iVal
    if vt == P.VT_I4:
        return v.value.lVal
    if vt == P.VT_I8:
        return v.value.llVal
    if vt == P.VT_R8:
        return v.value.dblVal
    if vt & P.VT_ARRAY and v.value.ptr:
        a = P.SAFEARRAY.from_address(v.value.ptr)
        if vt == P.VT_ARRAY | P.VT_BSTR:
            items = (ctypes.c_void_p * a.cElements).from_address(a.pvData) if a.cElements else ()
            return [P.bstr_text(b) for b in items]
        if vt == P.VT_ARRAY | P.VT_UI1:
            return ctypes.string_at(a.pvData, a.cElements) if a.cElements else b""
    raise TypeError("unsupported variant type %d" % vt)


class _Dispatch:
    """Calls through one IDispatch pointer, which it owns: the pointer is
    released when the last holder (the object, or a method taken from it)
    is gone."""

    def __init__(self, pointer):
        self._p = pointer
        self._ids = {}
        self._members = None
        self._get_ids = P.vtable_call(
            pointer, 5, P.HRESULT, ctypes.POINTER(P.GUID), ctypes.POINTER(ctypes.c_void_p), ctypes.c_uint32,
            ctypes.c_uint32, ctypes.POINTER(ctypes.c_int32))
        self._invoke = P.vtable_call(
            pointer, 6, P.HRESULT, ctypes.c_int32, ctypes.POINTER(P.GUID), ctypes.c_uint32, ctypes.c_uint16,
            ctypes.POINTER(P.DISPPARAMS), ctypes.POINTER(P.VARIANT), ctypes.POINTER(P.EXCEPINFO),
            ctypes.POINTER(ctypes.c_uint32))
        self._release = P.vtable_call(pointer, 2, ctypes.c_uint32)

    def members(self):
        """Name -> (invoke kinds, parameter count, optional count), from the type information."""
        if self._members is None:
            self._members = {}
            get_type_info = P.vtable_call(self._p, 4, P.HRESULT, ctypes.c_uint32, ctypes.c_uint32,
                                          ctypes.POINTER(ctypes.c_void_p))
            info = ctypes.c_void_p()
            if get_type_info(self._p, 0, 0, ctypes.byref(info)) == 0 and info:
                try:
                    self._read_members(info)
                finally:
                    P.vtable_call(info, 2, ctypes.c_uint32)(info)
        return self._members

    def _read_members(self, info):
        attr = P.TYPEATTR()
        if P.vtable_call(info, 3, P.HRESULT, ctypes.POINTER(P.TYPEATTR))(info, ctypes.byref(attr)) != 0:
            return
        get_func = P.vtable_call(info, 4, P.HRESULT, ctypes.c_uint32, ctypes.POINTER(ctypes.POINTER(P.FUNCDESC)))
        get_names = P.vtable_call(info, 5, P.HRESULT, ctypes.c_int32, ctypes.POINTER(ctypes.c_void_p),
                                  ctypes.c_uint32, ctypes.POINTER(ctypes.c_uint32))
        for i in range(attr.cFuncs):
            desc = ctypes.POINTER(P.FUNCDESC)()
            if get_func(info, i, ctypes.byref(desc)) != 0 or not desc:
                continue
            d = desc.contents
            name = (ctypes.c_void_p * 1)()
            count = ctypes.c_uint32()
            if get_names(info, d.memid, name, 1, ctypes.byref(count)) != 0 or count.value < 1:
                continue
            text = P.bstr_text(name[0])
            P.lib.SysFreeString(name[0])
            kinds, params, optional = self._members.get(text, (0, 0, 0))
            if d.invkind == P.INVOKE_FUNC or d.invkind == P.INVOKE_PROPERTYGET:
                params, optional = d.cParams, d.cParamsOpt
            self._members[text] = (kinds | d.invkind, params, optional)

    def release(self):
        if self._p:
            self._release(self._p)
            self._p = None

    def __del__(self):
        try:
            self.release()
        except Exception:
            pass

    def dispid(self, name):
        key = name.lower()
        if key not in self._ids:
            buf = P.utf16z(name)
            names = (ctypes.c_void_p * 1)(ctypes.cast(buf, ctypes.c_void_p))
            ident = ctypes.c_int32()
            hr = self._get_ids(self._p, ctypes.byref(P.IID_NULL), names, 1, 0, ctypes.byref(ident))
            if hr != 0:
                raise AttributeError("the object has no member %r (0x%08X)" % (name, hr & 0xFFFFFFFF))
            self._ids[key] = ident.value
        return self._ids[key]

    def invoke(self, name, flags, args, put=False):
        ident = self.dispid(name)
        count = len(args)
        vargs = (P.VARIANT * max(count, 1))()
        for i, value in enumerate(reversed(args)):  # arguments travel in reverse order
            _to_variant(value, vargs[i])
        params = P.DISPPARAMS()
        params.rgvarg = ctypes.cast(vargs, ctypes.POINTER(P.VARIANT))
        params.cArgs = count
        named = ctypes.c_int32(P.DISPID_PROPERTYPUT)
        if put:
            params.rgdispidNamedArgs = ctypes.pointer(named)
            params.cNamedArgs = 1
        result = P.VARIANT()
        excep = P.EXCEPINFO()
        arg_err = ctypes.c_uint32()
        try:
            hr = self._invoke(self._p, ident, ctypes.byref(P.IID_NULL), 0, flags, ctypes.byref(params),
                              ctypes.byref(result), ctypes.byref(excep), ctypes.byref(arg_err))
        finally:
            for i in range(count):
                P.lib.VariantClear(ctypes.byref(vargs[i]))
        if hr == P.DISP_E_EXCEPTION:
            description = P.bstr_text(excep.bstrDescription)
            source = P.bstr_text(excep.bstrSource)
            status = excep.scode or hr
            for b in (excep.bstrDescription, excep.bstrSource, excep.bstrHelpFile):
                P.lib.SysFreeString(b)
            raise Sonometa2Error(status, description, source, name)
        if hr < 0:
            description, source = _take_error_record()
            argument_error = _ARGUMENT_ERRORS.get(hr & 0xFFFFFFFF)
            if argument_error:
                kind, words = argument_error
                raise kind("%s(): %s (0x%08X)" % (name, description or words, hr & 0xFFFFFFFF))
            raise Sonometa2Error(hr, description, source, name)
        try:
            return _from_variant(result)
        finally:
            P.lib.VariantClear(ctypes.byref(result))


class _Method:
    """A member called as a method; it holds the object's dispatch, so a method
    taken from an object no longer referenced still calls a live object."""

    def __init__(self, dispatch, name):
        self._dispatch = dispatch
        self._name = name

    def __call__(self, *args):
        return self._dispatch.invoke(self._name, P.DISPATCH_METHOD, list(args))

    def __repr__(self):
        return "<method %s>" % self._name


class AutomationObject:
    """An object whose attributes and methods are its interface's members."""

    def __init__(self, pointer):
        """pointer: an IDispatch pointer, or the _Dispatch that owns one."""
        object.__setattr__(self, "_dispatch", pointer if isinstance(pointer, _Dispatch) else _Dispatch(pointer))

    def __dir__(self):
        return sorted(object.__getattribute__(self, "_dispatch").members())

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        d = object.__getattribute__(self, "_dispatch")
        d.dispid(name)  # unknown names raise AttributeError here
        kinds = {k.lower(): v[0] for k, v in d.members().items()}.get(name.lower(), 0)
        if kinds & P.INVOKE_FUNC:
            return _Method(d, name)
        try:
            return d.invoke(name, P.DISPATCH_PROPERTYGET, [])
        except TypeError:
            return _Method(d, name)  # a property that needs arguments is not a plain get
        except Sonometa2Error as e:
            if e.status in (P.DISP_E_MEMBERNOTFOUND & 0xFFFFFFFF, P.DISP_E_PARAMNOTFOUND & 0xFFFFFFFF):
                return _Method(d, name)
            raise

    def __setattr__(self, name, value):
        d = object.__getattribute__(self, "_dispatch")
        d.dispid(name)  # unknown names raise AttributeError here
        kinds = {k.lower(): v[0] for k, v in d.members().items()}.get(name.lower())
        if kinds is not None and not kinds & P.INVOKE_PROPERTYPUT:
            raise AttributeError("%s cannot be set" % name)
        d.invoke(name, P.DISPATCH_PROPERTYPUT, [value], put=True)


def CreateObject(progid):
    """Creates an object by ProgID, as a script host's CreateObject does."""
    clsid = P.GUID()
    hr = P.lib.CLSIDFromProgID(P.utf16z(progid), ctypes.byref(clsid))
    if hr != 0:
        raise Sonometa2Error(hr, "class %s is not registered" % progid)
    pointer = ctypes.c_void_p()
    hr = P.lib.CoCreateInstance(ctypes.byref(clsid), None, P.CLSCTX_INPROC_SERVER, ctypes.byref(P.IID_IDispatch),
                                ctypes.byref(pointer))
    if hr != 0 or not pointer:
        raise Sonometa2Error(hr, "cannot create %s" % progid)
    dispatch = _Dispatch(pointer)
    if "TagKeys" not in dispatch.members():
        return AutomationObject(dispatch)  # a component without the property map
    from ._tags import Sonometa2Object
    return Sonometa2Object(dispatch)
