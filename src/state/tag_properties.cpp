/*
 * Presents the fields of AudioState and its tag map as one set of keys. A table row gives a field
 * its key and three functions: read its text, predict its text for given values, and assign them.
 * TagValuesOf uses the prediction to tell whether the map still agrees with the field.
 * SetTagValues fills the field first and the map second; a key without a row lives in the map
 * alone.
 */
#include "state/tag_properties.h"

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>

#include "state/genres.h"
#include "vlm/leading_decimal.h"

namespace vlm {
namespace {

// Several values in one field: joined as taggers show them. A field's text
// ends at its first zero character, as a put of the field does.
std::string FieldText(const TagValues& values) {
  std::string joined;
  // Empty values ahead of the first text add no separator: "", "A", "B" give "A; B".
  for (const std::string& v : values) joined += (joined.empty() ? "" : "; ") + v;
  return joined.substr(0, joined.find('\0'));
}

// Zero becomes the empty text, which the views treat as absent.
std::string NumberText(long long n) { return n ? std::to_string(n) : std::string(); }

int32_t FirstNumber(const TagValues& values) { return values.empty() ? 0 : LeadingDecimal(values[0]); }

SHORT TrackNumber(const TagValues& values) {
  // Clamped before the cast, which would otherwise wrap: "40000" gives 32767, not a negative
  // track.
  return (SHORT)std::clamp<int32_t>(FirstNumber(values), SHRT_MIN, SHRT_MAX);
}

// One field as a key: what it shows now ("" for absent), what it would
// show once given values, and the giving.
struct FieldView {
  const char* key;
  std::string (*current)(const AudioState&);
  std::string (*project)(const TagValues&);
  HRESULT (*assign)(AudioState&, const TagValues&);
};

// The field is a template argument because the lambdas must capture nothing to convert to plain
// function pointers.
template <TagText AudioState::*Field>
constexpr FieldView TextView(const char* key) {
  return {key, [](const AudioState& s) { return (s.*Field).ToUtf8(); }, FieldText,
          [](AudioState& s, const TagValues& v) { return (s.*Field).AssignUtf8(FieldText(v)); }};
}

std::string GenreNow(const AudioState& s) {
  if (!s.infoGenreS.view().empty()) return s.infoGenreS.ToUtf8();
  // A genre given only by its number (ID3v1) shows by its name.
  const bool named = s.infoGenre >= 0 && s.infoGenre < kGenreCount && s.infoGenre != kGenreOther;
  return named ? std::string(GenreName(s.infoGenre)) : std::string();
}

// Only the first value is looked up as a number, while the text keeps all of them joined. Without
// values the number becomes kGenreOther and the text empty, which GenreNow shows as absent.
HRESULT AssignGenre(AudioState& s, const TagValues& v) {
  const int number = v.empty() ? -1 : GenreIndexOf(v[0].c_str());
  s.infoGenre = number >= 0 ? (SHORT)number : kGenreOther;
  return s.infoGenreS.AssignUtf8(FieldText(v));
}

const FieldView kFieldViews[] = {
    TextView<&AudioState::infoAlbum>("ALBUM"),
    TextView<&AudioState::infoArtist>("ARTIST"),
    TextView<&AudioState::infoComments>("COMMENT"),
    TextView<&AudioState::infoCopyright>("COPYRIGHT"),
    {"GENRE", GenreNow, FieldText, AssignGenre},
    TextView<&AudioState::infoTitle>("TITLE"),
    {"DATE", [](const AudioState& s) { return NumberText(s.infoYear); },
     [](const TagValues& v) { return NumberText(FirstNumber(v)); },
     [](AudioState& s, const TagValues& v) {
       s.infoYear = FirstNumber(v);
       return S_OK;
     }},
    TextView<&AudioState::infoURL>("URL"),
    {"TRACKNUMBER", [](const AudioState& s) { return NumberText(s.infoTrack); },
     [](const TagValues& v) { return NumberText(TrackNumber(v)); },
     [](AudioState& s, const TagValues& v) {
       s.infoTrack = TrackNumber(v);
       return S_OK;
     }},
    TextView<&AudioState::infoEncodedBy>("ENCODEDBY"),
    TextView<&AudioState::infoComposer>("COMPOSER"),
    TextView<&AudioState::infoOriginalArtist>("ORIGINALARTIST"),
};

const FieldView* ViewOf(std::string_view key) {
  for (const FieldView& v : kFieldViews)
    if (key == v.key) return &v;
  return nullptr;
}

}  // namespace

std::span<const char* const> FieldTagKeys() {
  static const auto keys = [] {
    std::array<const char*, std::size(kFieldViews)> k{};
    for (size_t i = 0; i < k.size(); ++i) k[i] = kFieldViews[i].key;
    return k;
  }();
  return keys;
}

bool IsFieldTagKey(std::string_view key) { return ViewOf(key) != nullptr; }

std::vector<std::string> TagKeysOf(const AudioState& s) {
  std::vector<std::string> keys;
  for (const FieldView& v : kFieldViews)
    if (!v.current(s).empty()) keys.emplace_back(v.key);
  // Field keys held in the map are skipped: the loop above has already decided on them by the
  // field itself, and they would appear twice or outlive an emptied field.
  for (std::string& k : s.tags.Keys())
    if (!ViewOf(k)) keys.push_back(std::move(k));
  std::sort(keys.begin(), keys.end());
  return keys;
}

// With "2001-05-04" held for DATE and infoYear at 2001, the projection "2001" matches the field
// and the full date is returned. Once infoYear is 2002 they disagree, and "2002" alone is
// returned.
TagValues TagValuesOf(const AudioState& s, std::string_view key) {
  const TagValues* held = s.tags.Find(key);
  const FieldView* view = ViewOf(key);
  if (!view) return held ? *held : TagValues();
  std::string now = view->current(s);
  // An emptied field hides whatever the map still holds for its key.
  if (now.empty()) return {};
  // A reader of a format with several values fills the field with the first.
  if (held && (view->project(*held) == now || view->project({held->front()}) == now)) return *held;
  return {std::move(now)};
}

bool ShowsHeldValues(const AudioState& s, std::string_view key) {
  const TagValues* held = s.tags.Find(key);
  // For a key without a field this is true whenever the map holds it.
  return held && TagValuesOf(s, key) == *held;
}

HRESULT SetTagValues(AudioState& s, const std::string& key, TagValues values) {
  if (const FieldView* view = ViewOf(key)) {
    HRESULT hr = view->assign(s, values);
    // Returning here leaves the map and its edited mark as they were when the field refuses the
    // text.
    if (FAILED(hr)) return hr;
  }
  s.tags.Set(key, std::move(values));
  return S_OK;
}

}  // namespace vlm
