/*
 * Registers the class in two steps, first a table of registry entries and then the type library,
 * and unregisters in the same order. One table serves both directions: its %...% tokens are paired
 * with the module's path and GUIDs at run time. The first step that fails ends the call with its
 * HRESULT.
 */
#include "server/registration.h"

#include <iterator>

#include "server/type_library.h"
#include "vlm/codepage.h"
#include "vlm/module_path.h"
#include "vlm/registrar.h"
#include "vlmsonometa2/sonometa2.h"

namespace vlm::server {
namespace {

using Mark = RegistrationMark;

// Parents stand before their children. Other components keep their classes under "CLSID" too, so
// that key must outlive this one's removal. Null name and data mark a key without a value of its
// own.
constexpr RegistrationEntry kEntries[] = {
    {"VlmSonometa2.Sonometa2.2", "", "VlmSonometa2 Class", Mark::None},
    {"VlmSonometa2.Sonometa2.2\\CLSID", "", "%CLSID%", Mark::None},
    {"VlmSonometa2.Sonometa2", "", "VlmSonometa2 Class", Mark::None},
    {"VlmSonometa2.Sonometa2\\CLSID", "", "%CLSID%", Mark::None},
    {"VlmSonometa2.Sonometa2\\CurVer", "", "VlmSonometa2.Sonometa2.2", Mark::None},
    {"CLSID", nullptr, nullptr, Mark::NeverRemove},
    {"CLSID\\%CLSID%", "", "VlmSonometa2 Class", Mark::ForceRemove},
    {"CLSID\\%CLSID%\\ProgID", "", "VlmSonometa2.Sonometa2.2", Mark::None},
    {"CLSID\\%CLSID%\\VersionIndependentProgID", "", "VlmSonometa2.Sonometa2", Mark::None},
    {"CLSID\\%CLSID%\\Programmable", nullptr, nullptr, Mark::ForceRemove},
    {"CLSID\\%CLSID%\\InprocServer32", "", "%MODULE%", Mark::None},
    {"CLSID\\%CLSID%\\InprocServer32", "ThreadingModel", "Apartment", Mark::None},
    {"CLSID\\%CLSID%\\TypeLib", "", "%LIBID%", Mark::None},
};

RegistrarTokens Tokens(const std::string& modulePath) {
  return {{"%MODULE%", modulePath},
          {"%CLSID%", GuidToString(CLSID_Sonometa2)},
          {"%LIBID%", GuidToString(LIBID_VlmSONOMETA2Lib)}};
}

// An address within this module's own code picks out the module rather than the host program.
std::string ThisModulePath() { return ModulePathOf(reinterpret_cast<const void*>(&Tokens)); }

}  // namespace

HRESULT RegisterServer() {
  std::string path = ThisModulePath();
  // Without a path, InprocServer32 would name no server to load.
  if (path.empty()) return E_UNEXPECTED;
  HRESULT hr = RegisterEntries(kEntries, std::size(kEntries), Tokens(path));
  if (FAILED(hr)) return hr;
  std::u16string widePath = Utf8ToWide(path).value_or(u"");
  std::u16string wideFolder = Utf8ToWide(FolderOf(ThisModulePath())).value_or(u"");
  ComPtr<ITypeLib> lib;
  hr = LoadTypeLib(widePath.c_str(), lib.out());
  if (FAILED(hr)) return hr;
  return RegisterTypeLib(lib.get(), widePath.c_str(), wideFolder.c_str());
}

HRESULT UnregisterServer() {
  // The path is not checked here, because %MODULE% stands only in a value and never in a key's
  // name.
  HRESULT hr = UnregisterEntries(kEntries, std::size(kEntries), Tokens(ThisModulePath()));
  if (FAILED(hr)) return hr;
  const TypeLibraryDescription& lib = kSonometa2Library;
  return UnRegisterTypeLib(lib.libid, lib.majorVersion, lib.minorVersion, lib.lcid, lib.syskind);
}

}  // namespace vlm::server
