// The registry: a tree of keys holding string values, kept in one text file
// that every process shares. Its location is VLM_REGISTRY when set, else the
// per-user registry when it exists, else the system registry of the
// installation when it exists, else the per-user one.
//
// Key paths separate names with '\' and compare without regard to ASCII case;
// the value name "" is the key's default value.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vlm/hresult.h"

namespace vlm {

std::string RegistryPath();
// $XDG_DATA_HOME/vlmsonometa2/registry.reg, else that below the home folder
// (~/.local/share); "" when there is no home folder.
std::string UserRegistryPath();
// var/lib/vlmsonometa2/registry.reg under the installation's prefix, found
// from where the platform library lies.
std::string SystemRegistryPath();

// The registry's contents in memory, as read from the file or to be written.
class RegistryTree {
 public:
  bool HasKey(std::string_view key) const;
  std::optional<std::string> Value(std::string_view key, std::string_view name = {}) const;
  // Names of the keys directly below key, and of key's values.
  std::vector<std::string> SubKeys(std::string_view key) const;
  std::vector<std::string> ValueNames(std::string_view key) const;

  // Creates the key and every missing key above it.
  void CreateKey(std::string_view key);
  // Creates the key as needed, replaces a value of the same name.
  void SetValue(std::string_view key, std::string_view name, std::string_view value);
  bool DeleteValue(std::string_view key, std::string_view name);
  // Removes the key with everything below it.
  void DeleteTree(std::string_view key);
  // Removes the key only when it has neither values nor keys below it.
  bool DeleteKeyIfEmpty(std::string_view key);

  // The file's text: one section "[key]" per key, its values below as
  // @="..." (the default) or "name"="...".
  std::string Render() const;
  // Nothing when the text is not a registry file.
  static std::optional<RegistryTree> Parse(std::string_view text);

 private:
  struct Key {
    std::string path;  // as first written
    std::vector<std::pair<std::string, std::string>> values;
  };
  Key* Find(std::string_view key);
  const Key* Find(std::string_view key) const;
  // The key of a trimmed, non-empty path, made with its parents when missing.
  Key* Ensure(std::string_view trimmed);
  // The same with the path already case-folded; a parent's folded path is a prefix of it.
  Key* EnsureFolded(std::string_view trimmed, std::string_view folded);
  static void SetValueOf(Key& k, std::string_view name, std::string_view value);
  std::map<std::string, Key, std::less<>> keys_;  // by case-folded path
};

// Reads the registry (a missing file is an empty registry);
// REGDB_E_READREGDB when the file cannot be read or parsed.
HRESULT ReadRegistry(RegistryTree* out);
// The same without a copy: the registry as last read, read again only when
// the file was replaced or changed since. Object creation looks here.
HRESULT ReadRegistrySnapshot(std::shared_ptr<const RegistryTree>* out);

// Runs edit on the current registry under the file lock and, when edit
// succeeds, replaces the file with the result in one atomic rename, so
// concurrent writers never lose each other's changes and readers always see
// a whole file. Returns edit's failure, or REGDB_E_* when the file cannot be
// read or written.
HRESULT EditRegistry(const std::function<HRESULT(RegistryTree&)>& edit);

}  // namespace vlm
