/*
 * Keeps the registry as a flat ordered map from case-folded key path to a record with the original
 * spelling and its values, and converts it to and from text. Lookups trim and fold the key they
 * are given, so any spelling finds the same record. Creating a key also creates its missing
 * parents, and deletions never leave a key without its parent. Parse builds a tree through the
 * same insertion code the setters use, and Render writes it out in map order.
 */
#include <algorithm>

#include "vlm/registry.h"

namespace vlm {
namespace {

// Only the outer backslashes go: "\A\B\" becomes "A\B". The result is a view into the caller's
// text.
std::string_view Trimmed(std::string_view key) {
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  return key;
}

// Keys and value names compare without regard to ASCII case, as hosts
// expect of the registry.
std::string Folded(std::string_view text) {
  // Folding goes byte by byte and keeps the length, so a position in the folded text is the same
  // position in the original.
  std::string f(text);
  for (char& c : f)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return f;
}

char FoldedChar(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldedChar(a[i]) != FoldedChar(b[i])) return false;
  return true;
}

// Both paths must be folded already. The backslash test keeps siblings apart: "ab\c" is below
// "ab", "abc\d" is not.
bool IsBelow(const std::string& foldedPath, const std::string& foldedParent) {
  return foldedPath.size() > foldedParent.size() + 1 && foldedPath.compare(0, foldedParent.size(), foldedParent) == 0 &&
         foldedPath[foldedParent.size()] == '\\';
}

void AppendQuoted(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '"';
  // Bytes are taken as unsigned so that UTF-8 bytes from 0x80 up do not count as control
  // characters; they pass through unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Other control bytes become two hex digits: 0x1B is written as \x1B.
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += (char)c;
        }
    }
  }
  out += '"';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text at the start of line; the rest of line follows it.
std::optional<std::string> TakeQuoted(std::string_view& line) {
  if (line.empty() || line.front() != '"') return std::nullopt;
  // Most texts have no escapes: one copy up to the closing quote.
  size_t close = line.find('"', 1);
  // A backslash before the first quote means that quote may itself be escaped, as in "a\"b", so
  // the slower loop has to find the real end.
  if (close != std::string_view::npos && line.substr(1, close - 1).find('\\') == std::string_view::npos) {
    std::string text(line.substr(1, close - 1));
    line.remove_prefix(close + 1);
    return text;
  }
  std::string text;
  size_t i = 1;
  while (i < line.size() && line[i] != '"') {
    char c = line[i++];
    if (c != '\\') {
      text += c;
      continue;
    }
    if (i >= line.size()) return std::nullopt;
    char e = line[i++];
    switch (e) {
      case '"': text += '"'; break;
      case '\\': text += '\\'; break;
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case 't': text += '\t'; break;
      case 'x': {
        // Both hex digits must be there: \x41 gives 4 * 16 + 1 = 65, the letter A.
        if (i + 2 > line.size()) return std::nullopt;
        int hi = HexDigit(line[i]), lo = HexDigit(line[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        text += (char)(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  // The text ran out before a closing quote. On failure line is left as it was.
  if (i >= line.size()) return std::nullopt;
  line.remove_prefix(i + 1);
  return text;
}

}  // namespace

RegistryTree::Key* RegistryTree::Find(std::string_view key) {
  auto it = keys_.find(Folded(Trimmed(key)));
  return it == keys_.end() ? nullptr : &it->second;
}

const RegistryTree::Key* RegistryTree::Find(std::string_view key) const {
  auto it = keys_.find(Folded(Trimmed(key)));
  return it == keys_.end() ? nullptr : &it->second;
}

bool RegistryTree::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::optional<std::string> RegistryTree::Value(std::string_view key, std::string_view name) const {
  const Key* k = Find(key);
  if (!k) return std::nullopt;
  for (const auto& [n, v] : k->values)
    if (SameName(n, name)) return v;
  return std::nullopt;
}

std::vector<std::string> RegistryTree::SubKeys(std::string_view key) const {
  std::vector<std::string> names;
  std::string parent = Folded(Trimmed(key));
  for (const auto& [folded, k] : keys_) {
    // Direct children only: under "a", "a\b" counts, but "a\b\c" has a further backslash and does
    // not. At the root, children are the paths without a backslash.
    bool child = parent.empty() ? folded.find('\\') == std::string::npos
                                : IsBelow(folded, parent) && folded.find('\\', parent.size() + 1) == std::string::npos;
    if (!child) continue;
    size_t slash = k.path.find_last_of('\\');
    names.push_back(slash == std::string::npos ? k.path : k.path.substr(slash + 1));
  }
  return names;
}

std::vector<std::string> RegistryTree::ValueNames(std::string_view key) const {
  std::vector<std::string> names;
  if (const Key* k = Find(key))
    for (const auto& value : k->values) names.push_back(value.first);
  return names;
}

RegistryTree::Key* RegistryTree::Ensure(std::string_view trimmed) { return EnsureFolded(trimmed, Folded(trimmed)); }

// folded must be the folded form of trimmed, since both are cut at the same place. A new "A\B\C"
// first brings in "A", then "A\B".
RegistryTree::Key* RegistryTree::EnsureFolded(std::string_view trimmed, std::string_view folded) {
  // A file lists its keys in order, so a new key mostly goes at the end.
  auto it = !keys_.empty() && std::string_view(keys_.rbegin()->first) < folded ? keys_.end() : keys_.lower_bound(folded);
  // An existing key keeps the spelling it was first created with.
  if (it != keys_.end() && it->first == folded) return &it->second;
  // Parents first, stopping at the first that exists (a file lists them before their keys).
  // They sort before the key, so `it` stays a right place for it.
  size_t slash = trimmed.rfind('\\');
  if (slash != std::string_view::npos) EnsureFolded(trimmed.substr(0, slash), folded.substr(0, slash));
  it = keys_.emplace_hint(it, std::string(folded), Key{});
  it->second.path = std::string(trimmed);
  return &it->second;
}

void RegistryTree::CreateKey(std::string_view key) {
  key = Trimmed(key);
  if (!key.empty()) Ensure(key);
}

void RegistryTree::SetValueOf(Key& k, std::string_view name, std::string_view value) {
  // A repeated name replaces the value in place, keeping its position and first spelling.
  for (auto& [n, v] : k.values)
    if (SameName(n, name)) {
      v = value;
      return;
    }
  k.values.emplace_back(name, value);
}

void RegistryTree::SetValue(std::string_view key, std::string_view name, std::string_view value) {
  key = Trimmed(key);
  // The root itself holds no values, so an empty key is ignored.
  if (!key.empty()) SetValueOf(*Ensure(key), name, value);
}

bool RegistryTree::DeleteValue(std::string_view key, std::string_view name) {
  Key* k = Find(key);
  if (!k) return false;
  auto it = std::find_if(k->values.begin(), k->values.end(), [&](const auto& v) { return SameName(v.first, name); });
  if (it == k->values.end()) return false;
  k->values.erase(it);
  return true;
}

void RegistryTree::DeleteTree(std::string_view key) {
  std::string folded = Folded(Trimmed(key));
  if (folded.empty()) return;
  // The whole map is walked because a subtree need not be contiguous: "a b" sorts between "a" and
  // "a\c", as a space comes before a backslash.
  for (auto it = keys_.begin(); it != keys_.end();) {
    if (it->first == folded || IsBelow(it->first, folded))
      it = keys_.erase(it);
    else
      ++it;
  }
}

bool RegistryTree::DeleteKeyIfEmpty(std::string_view key) {
  Key* k = Find(key);
  // A key with subkeys must stay even when it has no values, or its children would lose their
  // parent.
  if (!k || !k->values.empty() || !SubKeys(key).empty()) return false;
  keys_.erase(Folded(Trimmed(key)));
  return true;
}

std::string RegistryTree::Render() const {
  std::string out = "; VlmSonometa2 registry: one section per key, its values below it.\n";
  // Map order puts a parent before its subkeys, which suits the insertion at the end that
  // EnsureFolded tries first.
  for (const auto& entry : keys_) {
    const Key& k = entry.second;
    out += "\n[" + k.path + "]\n";
    for (const auto& [name, value] : k.values) {
      // The unnamed value is written as @, the only form Parse accepts for it: a quoted empty name
      // is refused.
      if (name.empty())
        out += '@';
      else
        AppendQuoted(out, name);
      out += '=';
      AppendQuoted(out, value);
      out += '\n';
    }
  }
  return out;
}

// One malformed line rejects the whole text, so a caller never gets a half-read tree.
std::optional<RegistryTree> RegistryTree::Parse(std::string_view text) {
  RegistryTree tree;
  Key* current = nullptr;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    // Blanks around a line are a hand editor's, not the registry's.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // A lone "[" also fails here, so the length minus two below cannot wrap around.
      if (line.back() != ']') return std::nullopt;
      std::string_view key = Trimmed(line.substr(1, line.size() - 2));
      // A doubled backslash would stand for a key with an empty name in the path.
      if (key.empty() || key.find("\\\\") != std::string_view::npos) return std::nullopt;
      // A section that appears twice leads back to the same key, and its values are merged.
      current = tree.Ensure(key);
      continue;
    }
    if (!current) return std::nullopt;
    std::string name;
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else {
      auto quoted = TakeQuoted(line);
      if (!quoted || quoted->empty()) return std::nullopt;
      name = std::move(*quoted);
    }
    if (line.empty() || line.front() != '=') return std::nullopt;
    line.remove_prefix(1);
    auto value = TakeQuoted(line);
    if (!value) return std::nullopt;
    // Nothing may follow the closing quote, not even a comment.
    if (!line.empty()) return std::nullopt;
    // When a name repeats within a key, the last value wins.
    SetValueOf(*current, name, *value);
  }
  return tree;
}

}  // namespace vlm
