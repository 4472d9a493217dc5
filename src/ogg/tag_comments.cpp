/*
 * Maps tag fields to Vorbis comment entries and back, with one table of keys driving both
 * directions. TagComments walks the table to build entries from the state, and ReadTagComments
 * walks it to fill the state from a parsed header. UnmanagedComments filters by the same table, so
 * its entries share no key with those of TagComments and the two lists can be joined without
 * doubling one. LeadingInteger is the one reading of number texts, used both to fill fields and to
 * compare an entry with the file's text.
 */
#include "ogg/tag_comments.h"

#include <cstdint>
#include <cstring>

#include "state/genres.h"
#include "vlm/codepage.h"

namespace vlm {
namespace {

enum class TagKind { Text, Year, Track };

// The kind must be looked at before the member pointer is used: it is null for Year and Track,
// whose fields are numbers.
struct ManagedTag {
  const char* key;  // as written; read back in any letter case
  TagKind kind;
  TagText AudioState::*text;
};

// The order here is the order in which entries are written.
constexpr ManagedTag kManagedTags[] = {
    {"Album", TagKind::Text, &AudioState::infoAlbum},
    {"Title", TagKind::Text, &AudioState::infoTitle},
    {"Artist", TagKind::Text, &AudioState::infoArtist},
    {"Comment", TagKind::Text, &AudioState::infoComments},
    {"Copyright", TagKind::Text, &AudioState::infoCopyright},
    {"Genre", TagKind::Text, &AudioState::infoGenreS},
    {"Composer", TagKind::Text, &AudioState::infoComposer},
    {"OriginalArtist", TagKind::Text, &AudioState::infoOriginalArtist},
    {"URL", TagKind::Text, &AudioState::infoURL},
    {"EncodedBy", TagKind::Text, &AudioState::infoEncodedBy},
    {"Date", TagKind::Year, nullptr},
    {"TrackNumber", TagKind::Track, nullptr},
};

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Zero and negative numbers count as unset and give no entry.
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

void KeepFileNumberTexts(CommentList& list, vorbis_comment& file) {
  for (std::string& entry : list) {
    size_t equals = entry.find('=');
    std::string key = entry.substr(0, equals);
    bool number = false;
    // An exact compare is enough, as TagComments writes the keys in the table's own spelling.
    for (const ManagedTag& tag : kManagedTags)
      if (tag.kind != TagKind::Text && key == tag.key) number = true;
    if (!number) continue;
    const char* old = vorbis_comment_query(&file, key.c_str(), 0);
    if (old && LeadingInteger(old) == LeadingInteger(std::string_view(entry).substr(equals + 1)))
      entry = key + "=" + old;
  }
}

bool IsManagedComment(std::string_view entry) {
  size_t equals = entry.find('=');
  // An entry without '=' has no key, so it counts as unmanaged and is kept.
  if (equals == std::string_view::npos) return false;
  std::string_view key = entry.substr(0, equals);
  for (const ManagedTag& tag : kManagedTags)
    if (SameKey(key, tag.key)) return true;
  return false;
}

CommentList UnmanagedComments(const vorbis_comment& comments) {
  CommentList kept;
  for (int i = 0; i < comments.comments; ++i) {
    // The stored length is used, not a terminator, so an entry with a zero byte inside stays
    // whole.
    std::string_view entry(comments.user_comments[i], (size_t)comments.comment_lengths[i]);
    if (!IsManagedComment(entry)) kept.emplace_back(entry);
  }
  return kept;
}

LONG LeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping here keeps a long run of digits from overflowing 64 bits: "99999999999" stops at
    // 9999999999 and gives INT32_MAX. 2147483648 itself still passes, so that "-2147483648" comes
    // out exact.
    if (value > (int64_t)INT32_MAX + 1) break;  // held at the 32-bit limit below
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return (LONG)value;
}

// A key the comments lack leaves its field as it was, so earlier values stay unless the caller
// cleared them.
void ReadTagComments(AudioState& state, vorbis_comment& comments) {
  for (const ManagedTag& tag : kManagedTags) {
    // The library matches the key in any letter case and only up to its '='.
    const char* value = vorbis_comment_query(&comments, tag.key, 0);
    if (!value) continue;
    std::string_view text(value, std::strlen(value));
    switch (tag.kind) {
      case TagKind::Text: (state.*tag.text).AssignUtf8(text); break;
      case TagKind::Year: state.infoYear = LeadingInteger(text); break;
      // Only the low 16 bits are kept: 70000 becomes 4464.
      case TagKind::Track: state.infoTrack = (SHORT)(uint16_t)(uint32_t)LeadingInteger(text); break;
    }
  }
  state.infoGenre = kGenreOther;
}

}  // namespace vlm
