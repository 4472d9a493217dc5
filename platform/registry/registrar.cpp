/*
 * Applies a table of registration entries to the registry, forwards to register and backwards to
 * unregister. Each pass is one EditRegistry call, which stores the tree only after the whole table
 * has been applied.
 */
#include "vlm/registrar.h"

#include <set>

#include "vlm/registry.h"

namespace vlm {
namespace {

std::string Expand(const char* text, const RegistrarTokens& tokens) {
  std::string s = text ? text : "";
  for (const auto& [token, replacement] : tokens) {
    if (token.empty()) continue;
    // The search resumes behind the inserted text, so a replacement that contains its own token
    // ends: with A standing for AA, "A" becomes "AA" and stops.
    for (size_t at = s.find(token); at != std::string::npos; at = s.find(token, at + replacement.size()))
      s.replace(at, token.size(), replacement);
  }
  return s;
}

}  // namespace

HRESULT RegisterEntries(const RegistrationEntry* entries, size_t count, const RegistrarTokens& tokens) {
  if (!entries && count) return E_POINTER;
  return EditRegistry([&](RegistryTree& tree) {
    std::set<std::string> cleared;
    for (size_t i = 0; i < count; ++i) {
      const RegistrationEntry& e = entries[i];
      std::string key = Expand(e.key, tokens);
      // A key is cleared once per call; later entries for it add to what earlier ones wrote.
      if (e.mark == RegistrationMark::ForceRemove && cleared.insert(key).second) tree.DeleteTree(key);
      if (e.valueName)
        tree.SetValue(key, Expand(e.valueName, tokens), Expand(e.value, tokens));
      else
        tree.CreateKey(key);
    }
    return S_OK;
  });
}

HRESULT UnregisterEntries(const RegistrationEntry* entries, size_t count, const RegistrarTokens& tokens) {
  if (!entries && count) return E_POINTER;
  return EditRegistry([&](RegistryTree& tree) {
    // Keys listed after their parents go first, leaving the parents empty in time.
    for (size_t i = count; i-- > 0;) {
      const RegistrationEntry& e = entries[i];
      std::string key = Expand(e.key, tokens);
      switch (e.mark) {
        case RegistrationMark::NeverRemove:
          break;
        case RegistrationMark::ForceRemove:
          tree.DeleteTree(key);
          break;
        case RegistrationMark::None:
          if (e.valueName) tree.DeleteValue(key, Expand(e.valueName, tokens));
          tree.DeleteKeyIfEmpty(key);
          break;
      }
    }
    return S_OK;
  });
}

}  // namespace vlm
