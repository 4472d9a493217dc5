#include "vlm/objects.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "vlm/codepage.h"
#include "vlm/interface_guard.h"
#include "vlm/registry.h"

namespace {

// An unreadable registry and a missing value both come back as nullopt, so callers cannot tell one
// from the other.
std::optional<std::string> ReadDefault(const std::string& key) {
  std::shared_ptr<const vlm::RegistryTree> tree;
  if (FAILED(vlm::ReadRegistrySnapshot(&tree))) return std::nullopt;
  return tree->Value(key);
}

// The copy belongs to the caller, who frees it with CoTaskMemFree. One extra unit holds the
// terminator: three characters take four units. Null means out of memory.
LPOLESTR TaskString(const std::u16string& text) {
  auto* s = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (!s) return nullptr;
  std::memcpy(s, text.data(), text.size() * sizeof(OLECHAR));
  s[text.size()] = 0;
  return s;
}

// A zero-terminated string as a view; a null pointer is the empty text.
std::u16string_view TerminatedView(LPCOLESTR s) {
  return s ? std::u16string_view(s) : std::u16string_view();
}

bool ClsidOfProgId(const std::string& progId, CLSID* clsid) {
  auto text = ReadDefault(progId + "\\CLSID");
  return text && vlm::GuidFromString(*text, clsid);
}

typedef HRESULT (*GetClassObjectFunction)(REFCLSID, REFIID, void**);

// Modules stay loaded until they say they may go (CoFreeUnusedLibraries):
// objects and factories handed out point into their code.
class LoadedModules {
 public:
  HRESULT EntryOf(const std::string& path, GetClassObjectFunction* entry) {
    std::lock_guard<std::mutex> guard(mutex_);
    // A path not seen before gets a null entry here, which the load below fills in.
    void*& handle = handles_[path];
    if (!handle) {
      // Functions bind at their first call: binding every one at load
      // (the component's and those of the libraries it uses) costs more
      // than all the rest of creating the first object.
      handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
      if (!handle) {
        // Without this the null entry would stay, and FreeUnused would look up symbols through a
        // null handle.
        handles_.erase(path);
        return CO_E_DLLNOTFOUND;
      }
    }
    *entry = reinterpret_cast<GetClassObjectFunction>(::dlsym(handle, "DllGetClassObject"));
    return *entry ? S_OK : CO_E_ERRORINDLL;
  }

  // A module without DllCanUnloadNow cannot give its consent, so it stays loaded.
  void FreeUnused() {
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto it = handles_.begin(); it != handles_.end();) {
      auto canUnload = reinterpret_cast<HRESULT (*)()>(::dlsym(it->second, "DllCanUnloadNow"));
      if (canUnload && canUnload() == S_OK) {
        ::dlclose(it->second);
        it = handles_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  std::mutex mutex_;
  std::map<std::string, void*> handles_;
};

LoadedModules& Modules() {
  static LoadedModules* modules = new LoadedModules;  // never destroyed: modules outlive static teardown
  return *modules;
}

}  // namespace

VLM_EXPORT HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) try {
  if (!progId) return E_INVALIDARG;
  *progId = nullptr;
  auto text = ReadDefault("CLSID\\" + vlm::GuidToString(clsid) + "\\ProgID");
  if (!text || text->empty()) return REGDB_E_CLASSNOTREG;
  auto wide = vlm::Utf8ToWide(*text);
  if (!wide) return REGDB_E_CLASSNOTREG;
  *progId = TaskString(*wide);
  return *progId ? S_OK : E_OUTOFMEMORY;
} catch (...) {
  return vlm::FailureOfCaughtException();
}

VLM_EXPORT HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) try {
  if (!progId || !clsid) return E_INVALIDARG;
  *clsid = GUID_NULL;
  std::string name = vlm::WideToUtf8(TerminatedView(progId));
  if (name.empty() || name.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
  // A version-independent ProgID names the current version through CurVer.
  if (auto current = ReadDefault(name + "\\CurVer"))
    if (!current->empty() && current->find('\\') == std::string::npos && ClsidOfProgId(*current, clsid)) return S_OK;
  return ClsidOfProgId(name, clsid) ? S_OK : CO_E_CLASSSTRING;
} catch (...) {
  return vlm::FailureOfCaughtException();
}

VLM_EXPORT HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID riid, void** ppv) try {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER))) return REGDB_E_CLASSNOTREG;
  auto path = ReadDefault("CLSID\\" + vlm::GuidToString(clsid) + "\\InprocServer32");
  if (!path || path->empty()) return REGDB_E_CLASSNOTREG;
  GetClassObjectFunction entry = nullptr;
  HRESULT hr = Modules().EntryOf(*path, &entry);
  if (FAILED(hr)) return hr;
  return entry(clsid, riid, ppv);
} catch (...) {
  return vlm::FailureOfCaughtException();
}

VLM_EXPORT HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** ppv) try {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  vlm::ComPtr<IClassFactory> factory;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.outVoid());
  if (FAILED(hr)) return hr;
  if (!factory) return E_UNEXPECTED;
  return factory->CreateInstance(outer, riid, ppv);
} catch (...) {
  return vlm::FailureOfCaughtException();
}

// A failure to take the lock leaves every module loaded, as a busy one stays.
VLM_EXPORT void CoFreeUnusedLibraries() noexcept try { Modules().FreeUnused(); } catch (...) {
}

VLM_EXPORT void* CoTaskMemAlloc(size_t size) noexcept { return std::malloc(size); }
VLM_EXPORT void CoTaskMemFree(void* p) noexcept { std::free(p); }
