/*
 * Registers and unregisters the module's two classes from one table of registry entries. Both
 * calls hand over the same kEntries together with the values Tokens() finds for its placeholders
 * at that moment, so neither the class ids nor the DLL's path are spelled out in the table.
 * Registration gives up before writing anything when the path is unknown; removal goes ahead
 * without it.
 */
#include "module_registration.h"

#include <iterator>

#include "vlm/module_path.h"
#include "vlm/registrar.h"
#include "vlmsonometa2/wma_metadata.h"

namespace vlm::asf {
namespace {

using Mark = RegistrationMark;

// Both class identities, each with its ProgIDs; the same object serves both.
constexpr RegistrationEntry kEntries[] = {
    {"VlmSonometa2.WmaMetadata.1", "", "VlmSonometa2 WMA Metadata Class", Mark::None},
    {"VlmSonometa2.WmaMetadata.1\\CLSID", "", "%CLSID%", Mark::None},
    {"VlmSonometa2.WmaMetadata", "", "VlmSonometa2 WMA Metadata Class", Mark::None},
    {"VlmSonometa2.WmaMetadata\\CLSID", "", "%CLSID%", Mark::None},
    {"VlmSonometa2.WmaMetadata\\CurVer", "", "VlmSonometa2.WmaMetadata.1", Mark::None},
    {"VlmSonometa2.WmaMetadataOnDemand.1", "", "VlmSonometa2 WMA Metadata Class", Mark::None},
    {"VlmSonometa2.WmaMetadataOnDemand.1\\CLSID", "", "%ONDEMAND%", Mark::None},
    {"VlmSonometa2.WmaMetadataOnDemand", "", "VlmSonometa2 WMA Metadata Class", Mark::None},
    {"VlmSonometa2.WmaMetadataOnDemand\\CLSID", "", "%ONDEMAND%", Mark::None},
    {"VlmSonometa2.WmaMetadataOnDemand\\CurVer", "", "VlmSonometa2.WmaMetadataOnDemand.1", Mark::None},
    {"CLSID", nullptr, nullptr, Mark::NeverRemove},
    {"CLSID\\%CLSID%", "", "VlmSonometa2 WMA Metadata Class", Mark::ForceRemove},
    {"CLSID\\%CLSID%\\ProgID", "", "VlmSonometa2.WmaMetadata.1", Mark::None},
    {"CLSID\\%CLSID%\\VersionIndependentProgID", "", "VlmSonometa2.WmaMetadata", Mark::None},
    {"CLSID\\%CLSID%\\InprocServer32", "", "%MODULE%", Mark::None},
    {"CLSID\\%CLSID%\\InprocServer32", "ThreadingModel", "Apartment", Mark::None},
    {"CLSID\\%ONDEMAND%", "", "VlmSonometa2 WMA Metadata Class", Mark::ForceRemove},
    {"CLSID\\%ONDEMAND%\\ProgID", "", "VlmSonometa2.WmaMetadataOnDemand.1", Mark::None},
    {"CLSID\\%ONDEMAND%\\VersionIndependentProgID", "", "VlmSonometa2.WmaMetadataOnDemand", Mark::None},
    {"CLSID\\%ONDEMAND%\\InprocServer32", "", "%MODULE%", Mark::None},
    {"CLSID\\%ONDEMAND%\\InprocServer32", "ThreadingModel", "Apartment", Mark::None},
};

// The address of RegisterModule lies inside this module, so it leads ModulePathOf to this DLL and
// not to the host program. %MODULE% must stay the first pair, because RegisterModule checks the
// path as tokens[0].
RegistrarTokens Tokens() {
  return {{"%MODULE%", ModulePathOf(reinterpret_cast<const void*>(&RegisterModule))},
          {"%CLSID%", GuidToString(CLSID_WmaMetadata)},
          {"%ONDEMAND%", GuidToString(CLSID_WmaMetadataOnDemand)}};
}

}  // namespace

HRESULT RegisterModule() {
  RegistrarTokens tokens = Tokens();
  // With an empty path the InprocServer32 entries would name no server.
  if (tokens[0].second.empty()) return E_UNEXPECTED;
  return RegisterEntries(kEntries, std::size(kEntries), tokens);
}

// An empty path does no harm to the key names: %MODULE% stands only in values, never in a key.
HRESULT UnregisterModule() { return UnregisterEntries(kEntries, std::size(kEntries), Tokens()); }

}  // namespace vlm::asf
