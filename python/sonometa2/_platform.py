"""ctypes declarations of the platform library: strings, identities,
variants, error records and object creation."""

import ctypes
import ctypes.util
import os

HRESULT = ctypes.c_int32


class GUID(ctypes.Structure):
    _fields_ = [
        ("Data1", ctypes.c_uint32),
        ("Data2", ctypes.c_uint16),
        ("Data3", ctypes.c_uint16),
        ("Data4", ctypes.c_uint8 * 8),
    ]


def guid(text):
    """A GUID from its braced text form."""
    t = text.strip("{}").replace("-", "")
    g = GUID()
    g.Data1 = int(t[0:8], 16)
    g.Data2 = int(t[8:12], 16)
    g.Data3 = int(t[12:16], 16)
    for i in range(8):
        g.Data4[i] = int(t[16 + 2 * i:18 + 2 * i], 16)
    return g


IID_NULL = GUID()
IID_IDispatch = guid("{00020400-0000-0000-C000-000000000046}")
IID_IErrorInfo = guid("{1CF2B120-547D-101B-8E65-08002B2BD119}")

VT_EMPTY, VT_I2, VT_I4, VT_R8, VT_BSTR, VT_ERROR, VT_BOOL = 0, 2, 3, 5, 8, 10, 11
VT_I8 = 20
VT_UI1 = 17
VT_ARRAY = 0x2000
DISP_E_MEMBERNOTFOUND = -2147352573  # 0x80020003
DISP_E_EXCEPTION = -2147352567  # 0x80020009
DISP_E_PARAMNOTFOUND = -2147352572  # 0x80020004
DISP_E_TYPEMISMATCH = -2147352571  # 0x80020005
DISP_E_OVERFLOW = -2147352566  # 0x8002000A
DISP_E_BADPARAMCOUNT = -2147352562  # 0x8002000E
DISP_E_PARAMNOTOPTIONAL = -2147352561  # 0x8002000F
DISP_E_UNKNOWNNAME = -2147352570  # 0x80020006
DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT = 1, 2, 4
INVOKE_FUNC, INVOKE_PROPERTYGET, INVOKE_PROPERTYPUT = 1, 2, 4
DISPID_PROPERTYPUT = -3
CLSCTX_INPROC_SERVER = 1


class _VariantValue(ctypes.Union):
    _fields_ = [
        ("llVal", ctypes.c_int64),
        ("lVal", ctypes.c_int32),
        ("iVal", ctypes.c_int16),
        ("dblVal", ctypes.c_double),
        ("boolVal", ctypes.c_int16),
        ("scode", ctypes.c_int32),
        ("bstrVal", ctypes.c_void_p),
        ("ptr", ctypes.c_void_p),
        ("record", ctypes.c_void_p * 2),
    ]


class VARIANT(ctypes.Structure):
    _fields_ = [
        ("vt", ctypes.c_uint16),
        ("wReserved1", ctypes.c_uint16),
        ("wReserved2", ctypes.c_uint16),
        ("wReserved3", ctypes.c_uint16),
        ("value", _VariantValue),
    ]


class SAFEARRAY(ctypes.Structure):
    """A one-dimensional automation array, as the platform lays it out."""
    _fields_ = [
        ("cDims", ctypes.c_uint16),
        ("fFeatures", ctypes.c_uint16),
        ("cbElements", ctypes.c_uint32),
        ("cLocks", ctypes.c_uint32),
        ("pvData", ctypes.c_void_p),
        ("cElements", ctypes.c_uint32),
        ("lLbound", ctypes.c_int32),
    ]


class TYPEATTR(ctypes.Structure):
    _fields_ = [
        ("guid", GUID),
        ("lcid", ctypes.c_uint32),
        ("typekind", ctypes.c_uint32),
        ("cFuncs", ctypes.c_uint16),
        ("cImplTypes", ctypes.c_uint16),
        ("wTypeFlags", ctypes.c_uint16),
        ("wMajorVerNum", ctypes.c_uint16),
        ("wMinorVerNum", ctypes.c_uint16),
    ]


class FUNCDESC(ctypes.Structure):
    _fields_ = [
        ("memid", ctypes.c_int32),
        ("invkind", ctypes.c_uint16),
        ("cParams", ctypes.c_int16),
        ("cParamsOpt", ctypes.c_int16),
        ("oVft", ctypes.c_int16),
        ("lprgParams", ctypes.c_void_p),
    ]


class DISPPARAMS(ctypes.Structure):
    _fields_ = [
        ("rgvarg", ctypes.POINTER(VARIANT)),
        ("rgdispidNamedArgs", ctypes.POINTER(ctypes.c_int32)),
        ("cArgs", ctypes.c_uint32),
        ("cNamedArgs", ctypes.c_uint32),
    ]


class EXCEPINFO(ctypes.Structure):
    _fields_ = [
        ("wCode", ctypes.c_uint16),
        ("wReserved", ctypes.c_uint16),
        ("bstrSource", ctypes.c_void_p),
        ("bstrDescription", ctypes.c_void_p),
        ("bstrHelpFile", ctypes.c_void_p),
        ("dwHelpContext", ctypes.c_uint32),
        ("pvReserved", ctypes.c_void_p),
        ("pfnDeferredFillIn", ctypes.c_void_p),
        ("scode", ctypes.c_int32),
    ]


_HERE = os.path.dirname(os.path.abspath(__file__))


def _candidates():
    """Where the platform library may be, most specific first."""
    explicit = os.environ.get("VLM_PLATFORM_LIB")
    if explicit:
        yield explicit
        return
    try:
        from ._location import PLATFORM_LIB  # written by the installation, relative to this package
        yield os.path.normpath(os.path.join(_HERE, PLATFORM_LIB))
    except ImportError:
        pass
    # The source tree beside a build tree, and an installation's lib folders.
    for relative in ("../../build/lib", "../../lib", "../../../lib", "../../../../lib", "../../../../lib64"):
        yield os.path.normpath(os.path.join(_HERE, relative, "libvlmplatform.so.2"))
    found = ctypes.util.find_library("vlmplatform")
    if found:
        yield found


def _load_library():
    tried = []
    for candidate in _candidates():
        if os.sep in candidate and not os.path.exists(candidate):
            tried.append(candidate)
            continue
        try:
            return ctypes.CDLL(candidate)
        except OSError as e:
            tried.append("%s (%s)" % (candidate, e))
    raise ImportError(
        "sonometa2: cannot find the platform library libvlmplatform.so.2; set VLM_PLATFORM_LIB to its path "
        "(for a build tree: build/lib/libvlmplatform.so.2). Looked at: " + ", ".join(tried))


lib = _load_library()

lib.SysAllocStringLen.restype = ctypes.c_void_p
lib.SysAllocStringLen.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
lib.SysFreeString.argtypes = [ctypes.c_void_p]
lib.SysStringLen.restype = ctypes.c_uint32
lib.SysStringLen.argtypes = [ctypes.c_void_p]
lib.VariantClear.argtypes = [ctypes.POINTER(VARIANT)]
lib.VariantClear.restype = HRESULT
lib.SafeArrayCreateVector.argtypes = [ctypes.c_uint16, ctypes.c_int32, ctypes.c_uint32]
lib.SafeArrayCreateVector.restype = ctypes.c_void_p
lib.CLSIDFromProgID.argtypes = [ctypes.c_void_p, ctypes.POINTER(GUID)]
lib.CLSIDFromProgID.restype = HRESULT
lib.CoCreateInstance.argtypes = [
    ctypes.POINTER(GUID), ctypes.c_void_p, ctypes.c_uint32, ctypes.POINTER(GUID), ctypes.POINTER(ctypes.c_void_p)]
lib.CoCreateInstance.restype = HRESULT
lib.GetErrorInfo.argtypes = [ctypes.c_uint32, ctypes.POINTER(ctypes.c_void_p)]
lib.GetErrorInfo.restype = HRESULT


def utf16z(text):
    """A zero-terminated UTF-16 buffer for an LPCOLESTR argument."""
    data = text.encode("utf-16-le")
    buf = (ctypes.c_uint16 * (len(data) // 2 + 1))()
    ctypes.memmove(buf, data, len(data))
    return buf


def bstr_from(text):
    """A new BSTR holding the text (the caller frees it). Lone surrogates pass:
    a file name that is not UTF-8 holds U+DC80..U+DCFF for its bytes, as
    os.listdir spells it, and the platform turns them back into the bytes."""
    data = text.encode("utf-16-le", "surrogatepass")
    p = lib.SysAllocStringLen(data if data else None, len(data) // 2)
    if not p:
        raise MemoryError("cannot allocate a string")
    return p


def bstr_text(p):
    """The text of a BSTR, or None for a null string (the BSTR is not freed)."""
    if not p:
        return None
    n = lib.SysStringLen(p)
    return ctypes.string_at(p, n * 2).decode("utf-16-le", errors="surrogatepass")


def vtable_call(obj, slot, restype, *argtypes):
    """The function in a slot of an interface's table."""
    table = ctypes.cast(ctypes.cast(obj, ctypes.POINTER(ctypes.c_void_p))[0], ctypes.POINTER(ctypes.c_void_p))
    prototype = ctypes.CFUNCTYPE(restype, ctypes.c_void_p, *argtypes)
    return prototype(table[slot])
