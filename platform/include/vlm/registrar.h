// The registrar: writes and removes a module's registration entries, given as
// a table in the module. Each entry names a key and at most one string value;
// tokens such as "%MODULE%" in keys and values are replaced before use.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "vlm/hresult.h"

namespace vlm {

enum class RegistrationMark {
  None,
  // The key stays at unregistration (a shared key such as CLSID).
  NeverRemove,
  // The key is removed with everything below it before it is written, and
  // with everything below it at unregistration.
  ForceRemove,
};

struct RegistrationEntry {
  const char* key;
  // nullptr: the key alone, no value; "": the key's default value.
  const char* valueName;
  const char* value;
  RegistrationMark mark;
};

using RegistrarTokens = std::vector<std::pair<std::string, std::string>>;

// Writes the entries in order, in one change of the registry.
HRESULT RegisterEntries(const RegistrationEntry* entries, size_t count, const RegistrarTokens& tokens);
// Goes through the entries backwards: removes each value written, then each
// key left empty, except keys marked NeverRemove; ForceRemove keys go with
// everything below them. Keys and values of others stay.
HRESULT UnregisterEntries(const RegistrationEntry* entries, size_t count, const RegistrarTokens& tokens);

}  // namespace vlm
