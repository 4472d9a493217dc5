// Loading type libraries from module files and from the registry, and their
// registration under TypeLib\{libid}\<major>.<minor>\<lcid>\<system>.
#include <dlfcn.h>

#include <cstdio>

#include "typeinfo/type_library_object.h"
#include "vlm/codepage.h"
#include "vlm/interface_guard.h"
#include "vlm/registry.h"

namespace vlm::typelib {
namespace {

// Both parts are written in hexadecimal without leading zeros, so version 1.10 becomes "1.a".
// Registration, lookup and removal build their keys here, and the sscanf in RegisteredPath must
// read the same form.
std::string VersionKey(WORD major, WORD minor) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x.%x", (unsigned)major, (unsigned)minor);
  return buf;
}

// Hexadecimal without prefix or padding: 0x0409 gives "409", the neutral locale "0".
std::string LcidKey(LCID lcid) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", (unsigned)lcid);
  return buf;
}

// A kind without a case of its own shares the "win32" key.
const char* SystemKey(SYSKIND kind) {
  switch (kind) {
    case SYS_WIN16: return "win16";
    case SYS_MAC: return "mac";
    case SYS_WIN64: return "win64";
    default: return "win32";
  }
}

std::string LibraryKey(REFGUID libid) { return "TypeLib\\" + GuidToString(libid); }

// Null gives an empty string, which lets RegisterTypeLib take a null helpDir and store an empty
// HELPDIR.
std::string Utf8(LPCOLESTR s) { return s ? WideToUtf8(std::u16string_view(s)) : std::string(); }

// The registered module of the library: the exact version, else the newest
// minor version of the same major one; the locale, its language, else neutral.
std::optional<std::string> RegisteredPath(const RegistryTree& tree, REFGUID libid, WORD major, WORD minor,
                                          LCID lcid) {
  std::string lib = LibraryKey(libid);
  std::string version;
  // An exact version key settles the version even if no path is found below it; newer minor
  // versions are then not tried.
  if (tree.HasKey(lib + "\\" + VersionKey(major, minor))) {
    version = VersionKey(major, minor);
  } else {
    // -1 stands for nothing found, since 0 is a valid minor version.
    int best = -1;
    for (const std::string& v : tree.SubKeys(lib)) {
      unsigned maj = 0, min = 0;
      char tail = 0;
      // The trailing %c catches leftovers: "1.2x" converts three items and is skipped, as only
      // exactly two pass. Comparing the parsed numbers ranks "1.a" (10) above "1.9", whatever
      // order the keys come in.
      if (std::sscanf(v.c_str(), "%x.%x%c", &maj, &min, &tail) != 2) continue;
      if (maj == major && min >= minor && (int)min > best) {
        best = (int)min;
        version = v;
      }
    }
    if (best < 0) return std::nullopt;
  }
  std::string base = lib + "\\" + version + "\\";
  // The low ten bits of a locale are its primary language: 0x0C07 is tried as "c07", then "7",
  // then "0". A neutral lcid merely repeats the same lookup.
  for (LCID candidate : {lcid, (LCID)(lcid & 0x3FF), (LCID)0}) {
    std::string key = base + LcidKey(candidate);
    // The system is not matched against the running one: the first system key holding a path wins.
    for (const std::string& system : tree.SubKeys(key))
      if (auto path = tree.Value(key + "\\" + system)) return path;
  }
  return std::nullopt;
}

}  // namespace
}  // namespace vlm::typelib

using namespace vlm;
using namespace vlm::typelib;

VLM_EXPORT HRESULT LoadTypeLib(LPCOLESTR path, ITypeLib** lib) try {
  if (!path || !lib) return E_INVALIDARG;
  *lib = nullptr;
  std::string file = Utf8(path);
  // A library already published under this path is used without loading the module.
  auto data = CopyPublished(file);
  if (!data) {
    // Loading the module publishes its library; the copy outlives the module.
    // Bound lazily, as object creation loads it: a later load with RTLD_NOW would bind it all.
    void* handle = ::dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return TYPE_E_CANTLOADLIBRARY;
    data = CopyPublished(file);
    ::dlclose(handle);
  }
  if (!data) return TYPE_E_CANTLOADLIBRARY;
  return CreateTypeLibrary(std::move(*data), lib);
} catch (...) {
  return vlm::FailureOfCaughtException();
}

VLM_EXPORT HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** lib) try {
  if (!lib) return E_INVALIDARG;
  *lib = nullptr;
  std::shared_ptr<const RegistryTree> tree;
  // A registry that cannot be read is reported like a library that is missing from it.
  if (FAILED(ReadRegistrySnapshot(&tree))) return TYPE_E_LIBNOTREGISTERED;
  auto path = RegisteredPath(*tree, libid, major, minor, lcid);
  if (!path) return TYPE_E_LIBNOTREGISTERED;
  // The registry holds UTF-8 while LoadTypeLib takes UTF-16, so a path that does not convert
  // cannot be loaded.
  auto wide = Utf8ToWide(*path);
  if (!wide) return TYPE_E_CANTLOADLIBRARY;
  return LoadTypeLib(wide->c_str(), lib);
} catch (...) {
  return vlm::FailureOfCaughtException();
}

// Everything is gathered from the library before EditRegistry starts, so a failure of GetLibAttr
// or GetDocumentation returns with no key written.
VLM_EXPORT HRESULT RegisterTypeLib(ITypeLib* lib, LPCOLESTR fullPath, LPCOLESTR helpDir) try {
  if (!lib || !fullPath) return E_INVALIDARG;
  TLIBATTR attr;
  HRESULT hr = lib->GetLibAttr(&attr);
  if (FAILED(hr)) return hr;
  Bstr name, doc;
  hr = lib->GetDocumentation(-1, name.out(), doc.out(), nullptr, nullptr);
  if (FAILED(hr)) return hr;
  std::string libName = WideToUtf8(name.view()), libDoc = WideToUtf8(doc.view());

  struct Interface {
    std::string iid, name;
  };
  std::vector<Interface> interfaces;
  for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
    ComPtr<ITypeInfo> info;
    // A type that cannot be described is skipped rather than failing the registration. Only
    // TKIND_INTERFACE types get an Interface key; dispatch interfaces and classes do not.
    if (FAILED(lib->GetTypeInfo(i, info.out())) || !info) continue;
    TYPEATTR ta;
    Bstr typeName;
    if (SUCCEEDED(info->GetTypeAttr(&ta)) && ta.typekind == TKIND_INTERFACE &&
        SUCCEEDED(info->GetDocumentation(MEMBERID_NIL, typeName.out(), nullptr, nullptr, nullptr)))
      interfaces.push_back({GuidToString(ta.guid), WideToUtf8(typeName.view())});
  }

  std::string version = VersionKey(attr.wMajorVerNum, attr.wMinorVerNum);
  std::string base = LibraryKey(attr.guid) + "\\" + version;
  std::string path = Utf8(fullPath), help = Utf8(helpDir);
  return EditRegistry([&](RegistryTree& tree) {
    // The default value is the library's documentation string, or its name when that is empty.
    tree.SetValue(base, "", libDoc.empty() ? libName : libDoc);
    tree.SetValue(base + "\\" + LcidKey(attr.lcid) + "\\" + SystemKey(attr.syskind), "", path);
    tree.SetValue(base + "\\FLAGS", "", std::to_string(attr.wLibFlags));
    tree.SetValue(base + "\\HELPDIR", "", help);
    for (const Interface& itf : interfaces) {
      std::string key = "Interface\\" + itf.iid;
      tree.SetValue(key, "", itf.name);
      tree.SetValue(key + "\\TypeLib", "", GuidToString(attr.guid));
      // UnRegisterTypeLib compares this text with its own VersionKey to tell which interfaces
      // belong to the version being removed.
      tree.SetValue(key + "\\TypeLib", "Version", version);
    }
    return S_OK;
  });
} catch (...) {
  return vlm::FailureOfCaughtException();
}

// Removes from the inside out: the system's path, then the locale, the version and the library,
// each outer key going only when nothing else needs it.
VLM_EXPORT HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND syskind) try {
  std::string lib = LibraryKey(libid);
  std::string version = VersionKey(major, minor);
  std::string base = lib + "\\" + version;
  // Unregistering what is not registered leaves nothing to do, and succeeds.
  return EditRegistry([&](RegistryTree& tree) {
    std::string locale = base + "\\" + LcidKey(lcid);
    tree.DeleteTree(locale + "\\" + SystemKey(syskind));
    // The locale stays while another system is still registered under it.
    tree.DeleteKeyIfEmpty(locale);
    bool otherLocales = false;
    for (const std::string& sub : tree.SubKeys(base))
      if (sub != "FLAGS" && sub != "HELPDIR") otherLocales = true;
    // FLAGS, HELPDIR and the Interface keys serve every locale of the version, so they go only
    // with the last one. Any subkey besides those two counts as a locale.
    if (!otherLocales) {
      tree.DeleteTree(base);
      for (const std::string& iid : tree.SubKeys("Interface")) {
        std::string key = "Interface\\" + iid;
        auto owner = tree.Value(key + "\\TypeLib");
        auto ownerVersion = tree.Value(key + "\\TypeLib", "Version");
        GUID ownerId;
        // An interface that another library or version has since registered names a different
        // owner and is kept. The owner is compared as a parsed GUID, not as text.
        if (owner && ownerVersion && *ownerVersion == version && GuidFromString(*owner, &ownerId) &&
            ownerId == libid)
          tree.DeleteTree(key);
      }
    }
    // Other versions of the library keep its key alive.
    tree.DeleteKeyIfEmpty(lib);
    return S_OK;
  });
} catch (...) {
  return vlm::FailureOfCaughtException();
}

namespace vlm {

// A null lib gives E_POINTER here, unlike the E_INVALIDARG of LoadTypeLib; a description that
// cannot be copied gives E_INVALIDARG.
HRESULT CreateTypeLibraryFromDescription(const TypeLibraryDescription& description, ITypeLib** lib) {
  if (!lib) return E_POINTER;
  *lib = nullptr;
  auto data = CopyDescription(description);
  if (!data) return E_INVALIDARG;
  return CreateTypeLibrary(std::move(*data), lib);
}

// Finds the library through the registry with LoadRegTypeLib's version and locale fallbacks, then
// asks it for the type. *info stays null when the library cannot be loaded.
HRESULT LoadRegisteredTypeInfo(REFGUID libid, WORD major, WORD minor, LCID lcid, REFIID iid, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  ComPtr<ITypeLib> lib;
  HRESULT hr = LoadRegTypeLib(libid, major, minor, lcid, lib.out());
  if (FAILED(hr)) return hr;
  return lib->GetTypeInfoOfGuid(iid, info);
}

}  // namespace vlm
