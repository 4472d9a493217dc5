#include "vorbis_comment/tag_comments.h"

#include <cstdint>
#include <optional>

#include "state/genres.h"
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
  return list;
}

CommentList MergeTagComments(const CommentList& file, const CommentList& tags) {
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
}

}  // namespace vlm
