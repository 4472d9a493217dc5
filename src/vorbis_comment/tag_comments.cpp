#include "vorbis_comment/tag_comments.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "state/genres.h"
#include "state/tag_properties.h"
#include "vlm/codepage.h"
#include "vlm/leading_decimal.h"
#include "vlm/year_text.h"

namespace vlm {
namespace {

enum class TagKind { Text, Year, Track };

struct ManagedTag {
  const char* key;        // as written; read back in any letter case
  const char* alternate;  // a key other writers use for the same field (read when key is absent)
  TagKind kind;
  TagText AudioState::*text;
};

constexpr ManagedTag kManagedTags[] = {
    {"Album", nullptr, TagKind::Text, &AudioState::infoAlbum},
    {"Title", nullptr, TagKind::Text, &AudioState::infoTitle},
    {"Artist", nullptr, TagKind::Text, &AudioState::infoArtist},
    // ffmpeg and others write the comment as DESCRIPTION.
    {"Comment", "DESCRIPTION", TagKind::Text, &AudioState::infoComments},
    {"Copyright", nullptr, TagKind::Text, &AudioState::infoCopyright},
    {"Genre", nullptr, TagKind::Text, &AudioState::infoGenreS},
    {"Composer", nullptr, TagKind::Text, &AudioState::infoComposer},
    {"OriginalArtist", nullptr, TagKind::Text, &AudioState::infoOriginalArtist},
    {"URL", nullptr, TagKind::Text, &AudioState::infoURL},
    {"EncodedBy", nullptr, TagKind::Text, &AudioState::infoEncodedBy},
    // Some writers give the year alone, as YEAR.
    {"Date", "YEAR", TagKind::Year, nullptr},
    {"TrackNumber", nullptr, TagKind::Track, nullptr},
};

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// The entry's value when its key is the given one (up to the '='), else nothing.
std::optional<std::string_view> ValueFor(std::string_view entry, std::string_view key) {
  if (entry.size() <= key.size() || entry[key.size()] != '=' || !SameKey(entry.substr(0, key.size()), key))
    return std::nullopt;
  return entry.substr(key.size() + 1);
}

bool HasKey(std::string_view entry, const ManagedTag& tag) {
  return ValueFor(entry, tag.key) || (tag.alternate && ValueFor(entry, tag.alternate));
}

// The index of the entry the reader takes for the tag, or -1.
long ReadEntry(const CommentList& list, const ManagedTag& tag) {
  for (const char* key : {tag.key, tag.alternate}) {
    if (!key) continue;
    for (size_t i = 0; i < list.size(); ++i)
      if (ValueFor(list[i], key)) return (long)i;
  }
  return -1;
}

std::string_view ValueOf(std::string_view entry) { return entry.substr(entry.find('=') + 1); }

// The text as the reader stores it: up to a zero byte, at most the field's
// limit, UTF-8 where it is valid and the ANSI code page otherwise.
std::u16string DecodeText(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (text.size() > kMaxCommentTextBytes) {
    size_t cut = kMaxCommentTextBytes;
    while (cut > 0 && ((uint8_t)text[cut] & 0xC0) == 0x80) --cut;  // not inside a UTF-8 sequence
    text = text.substr(0, cut);
  }
  if (std::optional<std::u16string> wide = Utf8ToWide(text)) return std::move(*wide);
  return AnsiToWide(text);
}

// The low 16 bits of the number, as the field has always held them; a number
// past 32 bits (which LeadingDecimal holds at its bounds) is no track.
SHORT TrackOf(std::string_view text) {
  const int32_t n = LeadingDecimal(text);
  if (n == INT32_MAX || n == INT32_MIN) return 0;
  return (SHORT)(uint16_t)(uint32_t)n;
}

// Whether the file's value reads as the wanted one (absent: the field empty).
bool ReadsAs(const ManagedTag& tag, std::string_view file, std::optional<std::string_view> wanted) {
  switch (tag.kind) {
    case TagKind::Text: return DecodeText(file) == (wanted ? DecodeText(*wanted) : std::u16string());
    case TagKind::Year: return wanted ? YearOfText(file) == YearOfText(*wanted) : YearOfText(file) <= 0;
    case TagKind::Track: return wanted ? TrackOf(file) == TrackOf(*wanted) : TrackOf(file) <= 0;
  }
  return false;
}

void AddNumberComment(CommentList& list, std::string_view key, long value) {
  if (value > 0) list.push_back(std::string(key) + "=" + std::to_string(value));
}

// Pictures travel base64-encoded in these fields; they are not text.
bool IsPictureComment(std::string_view key) {
  return SameKey(key, "METADATA_BLOCK_PICTURE") || SameKey(key, "COVERART");
}

// Every entry by its name, values in the file's order.
void ReadCommentKeys(TagMap& tags, const CommentList& comments) {
  std::map<std::string, TagValues, std::less<>> found;
  for (const std::string& entry : comments) {
    const size_t eq = entry.find('=');
    if (eq == std::string::npos || IsPictureComment(std::string_view(entry).substr(0, eq))) continue;
    std::optional<std::string> key = NormalizedTagKey(std::string_view(entry).substr(0, eq));
    if (key) found[*key].push_back(WideToUtf8(DecodeText(std::string_view(entry).substr(eq + 1))));
  }
  for (auto& [key, values] : found) tags.SetRead(key, std::move(values));
}

// The host's edits of keys, after the fields: an empty entry, then the
// values of each edited key ("KEY" alone removes it).
void AddEditedKeys(CommentList& list, const AudioState& state) {
  bool first = true;
  for (const std::string& key : state.tags.edited()) {
    if (IsFieldTagKey(key) && !ShowsHeldValues(state, key)) continue;  // the field alone says it
    if (first) list.emplace_back();
    first = false;
    TagValues values = TagValuesOf(state, key);
    if (values.empty()) list.push_back(key);
    for (const std::string& v : values) list.push_back(key + "=" + v);
  }
}

std::string_view KeyOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// Every entry of each edited key gives way to its new values.
void ApplyEditedKeys(CommentList& out, CommentList::const_iterator edits, CommentList::const_iterator end) {
  while (edits != end) {
    const std::string_view key = KeyOf(*edits);
    CommentList values;
    for (; edits != end && SameKey(KeyOf(*edits), key); ++edits)
      if (edits->size() > key.size()) values.push_back(*edits);
    auto first = std::find_if(out.begin(), out.end(), [&](const std::string& e) { return SameKey(KeyOf(e), key); });
    // In the file's spelling of the key, where its first entry stood.
    const std::string spelling = first == out.end() ? std::string(key) : std::string(KeyOf(*first));
    for (std::string& v : values) v = spelling + v.substr(key.size());
    size_t at = first == out.end() ? out.size() : (size_t)(first - out.begin());
    std::erase_if(out, [&](const std::string& e) { return SameKey(KeyOf(e), key); });
    out.insert(out.begin() + (std::ptrdiff_t)std::min(at, out.size()), values.begin(), values.end());
  }
}

}  // namespace

void AddTagComment(CommentList& list, std::string_view key, std::u16string_view text) {
  if (text.empty()) return;
  list.push_back(std::string(key) + "=" + WideToUtf8(text));
}

CommentList TagComments(const AudioState& state) {
  CommentList list;
  for (const ManagedTag& tag : kManagedTags) {
    switch (tag.kind) {
      case TagKind::Text: AddTagComment(list, tag.key, UpToZero((state.*tag.text).view())); break;
      case TagKind::Year: AddNumberComment(list, tag.key, state.infoYear); break;
      case TagKind::Track: AddNumberComment(list, tag.key, state.infoTrack); break;
    }
  }
  AddEditedKeys(list, state);
  return list;
}

CommentList MergeTagComments(const CommentList& file, const CommentList& allTags) {
  const auto edits = std::find(allTags.begin(), allTags.end(), std::string());
  const CommentList tags(allTags.begin(), edits);
  CommentList out = file;
  CommentList added;
  for (const ManagedTag& tag : kManagedTags) {
    std::optional<std::string_view> wanted;
    for (const std::string& entry : tags)
      if ((wanted = ValueFor(entry, tag.key))) break;
    long current = ReadEntry(out, tag);
    if (current >= 0 && ReadsAs(tag, ValueOf(out[(size_t)current]), wanted)) continue;
    if (!wanted) {
      std::erase_if(out, [&](const std::string& entry) { return HasKey(entry, tag); });
    } else if (current >= 0) {
      std::string& entry = out[(size_t)current];
      entry = entry.substr(0, entry.find('=') + 1) + std::string(*wanted);
    } else {
      added.push_back(std::string(tag.key) + "=" + std::string(*wanted));
    }
  }
  out.insert(out.end(), added.begin(), added.end());
  if (edits != allTags.end()) ApplyEditedKeys(out, edits + 1, allTags.end());
  return out;
}

bool IsManagedComment(std::string_view entry) {
  for (const ManagedTag& tag : kManagedTags)
    if (ValueFor(entry, tag.key)) return true;
  return false;
}

void ReadTagComments(AudioState& state, const CommentList& comments) {
  for (const ManagedTag& tag : kManagedTags) {
    long found = ReadEntry(comments, tag);
    if (found < 0) continue;
    std::string_view text = ValueOf(comments[(size_t)found]);
    switch (tag.kind) {
      case TagKind::Text: (state.*tag.text).AssignWide(DecodeText(text)); break;
      case TagKind::Year: state.infoYear = YearOfText(text.substr(0, text.find('\0'))); break;
      case TagKind::Track: state.infoTrack = TrackOf(text.substr(0, text.find('\0'))); break;
    }
  }
  state.infoGenre = kGenreOther;
  ReadCommentKeys(state.tags, comments);
}

}  // namespace vlm
