// The property-map options of `sonometa2 set`: --tag KEY=VALUE (repeated
// keys make several values, KEY= removes) and --remove-tag KEY, put through
// ISonometa3 and judged against what a file read back holds.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vlmsonometa2/sonometa2.h"

namespace tool {

class KeyEdits {
 public:
  // "KEY=VALUE"; the error for a text that is not one.
  std::optional<std::string> AddTag(const std::string& text);
  void RemoveTag(const std::string& key);

  bool empty() const { return edits_.empty(); }
  // E_NOINTERFACE when the component has no property map (an older release).
  HRESULT Apply(ISonometa2* obj) const;
  // One message per key that does not read back as given.
  std::vector<std::string> Losses(ISonometa2* readBack) const;

 private:
  // A key's edit: its values in the order given, none to remove it.
  std::vector<std::pair<std::string, std::vector<std::string>>>::iterator Find(const std::string& key);
  std::vector<std::pair<std::string, std::vector<std::string>>> edits_;
};

}  // namespace tool
