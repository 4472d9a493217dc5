// Every tag a file holds, by key: the cross-format names (TITLE, ALBUMARTIST,
// MUSICBRAINZ_TRACKID, ...) or, for a native field no common name covers,
// the field's own name. A key has one or more values.
//
// Values are UTF-8: the Vorbis comment, FLAC, APEv2 and ID3v2.4 tags store
// their text so, JSON and the Python client take it so, and most values are
// ASCII, which UTF-8 holds in half the memory of UTF-16. The interface
// converts at its edge, where it converts the thirteen fields too.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vlm {

using TagValues = std::vector<std::string>;

// A key as the map holds it: ASCII letters upper-cased, everything else as
// given. Nothing for a key that no tag format can name: empty, or holding a
// control character or '=' (which ends a Vorbis comment's name).
std::optional<std::string> NormalizedTagKey(std::string_view key);

class TagMap {
 public:
  // The keys in their byte order.
  std::vector<std::string> Keys() const;
  // Null when the key is absent. key is normalized.
  const TagValues* Find(std::string_view key) const;
  // A host's change: replaces the key's values (no values remove the key)
  // and marks the key edited. key is normalized.
  void Set(const std::string& key, TagValues values);
  void Remove(std::string_view key);
  // What a reader found: the key's values, the key not marked.
  void SetRead(const std::string& key, TagValues values);
  void Clear() {
    entries_.clear();
    edited_.clear();
  }
  bool empty() const { return entries_.empty(); }

  // The keys a host has set or removed since the read, for the writers of
  // formats that keep every key: each is written with its values now (none:
  // removed).
  const std::set<std::string, std::less<>>& edited() const { return edited_; }

 private:
  std::map<std::string, TagValues, std::less<>> entries_;
  std::set<std::string, std::less<>> edited_;
};

}  // namespace vlm
