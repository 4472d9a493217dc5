/*
 * Stores tag values by key and remembers which keys the host touched. Set marks the key and then
 * stores through SetRead, and Remove is a Set without values. An empty value list erases the
 * entry, so a key that is found has at least one value.
 */
#include "state/tag_map.h"

namespace vlm {

std::optional<std::string> NormalizedTagKey(std::string_view key) {
  if (key.empty()) return std::nullopt;
  std::string out(key);
  for (char& c : out) {
    const unsigned char u = (unsigned char)c;
    if (u < 0x20 || u == 0x7F || c == '=') return std::nullopt;
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  }
  return out;
}

std::vector<std::string> TagMap::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& [key, values] : entries_) keys.push_back(key);
  return keys;
}

const TagValues* TagMap::Find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

void TagMap::Set(const std::string& key, TagValues values) {
  // Marked even when the values are empty, so that writers learn of a removal.
  edited_.insert(key);
  SetRead(key, std::move(values));
}

void TagMap::SetRead(const std::string& key, TagValues values) {
  if (values.empty()) {
    auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
    return;
  }
  entries_.insert_or_assign(key, std::move(values));
}

void TagMap::Remove(std::string_view key) { Set(std::string(key), {}); }

}  // namespace vlm
