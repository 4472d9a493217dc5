#include "apev2/apev2_fields.h"

#include "state/genres.h"
#include "vlm/codepage.h"
#include "vlm/leading_decimal.h"
#include "vlm/year_text.h"

namespace vlm {
namespace {

// APE texts are UTF-8; version 1000 tags of old writers may hold 8-bit text,
// which is read in the ANSI code page, as a tag text assignment does.
std::u16string Decode(std::string_view text) {
  if (auto wide = Utf8ToWide(text)) return *wide;
  return AnsiToWide(text);
}

std::u16string TextOf(const apev2::Tag& tag, const char* key) {
  const apev2::Item* item = tag.FindText(key);
  return item ? Decode(item->FirstText()) : std::u16string();
}

std::string_view RawTextOf(const apev2::Tag& tag, const char* key) {
  const apev2::Item* item = tag.FindText(key);
  return item ? item->FirstText() : std::string_view();
}

bool Differs(const TagText& a, const TagText& b) { return a.view() != b.view(); }

std::string Decimal(long n) { return n == 0 ? std::string() : std::to_string(n); }

}  // namespace

// A genre text names a genre of the list, or gives its number ("17", "(17)").
SHORT GenreNumber(std::string_view text) {
  std::string name(text);
  const int index = GenreIndexOf(name.c_str());
  if (index >= 0) return (SHORT)index;
  std::string_view digits = text;
  if (digits.size() >= 3 && digits.front() == '(' && digits.back() == ')') digits = digits.substr(1, digits.size() - 2);
  if (digits.empty() || digits.size() > 3) return kGenreOther;
  for (char c : digits)
    if (c < '0' || c > '9') return kGenreOther;
  const int number = LeadingDecimal(digits);
  return number < kGenreCount ? (SHORT)number : kGenreOther;
}

void ReadApeFields(AudioState& s, const apev2::Tag& tag) {
  using namespace ape_keys;
  s.infoTitle.AssignWide(TextOf(tag, kTitle));
  s.infoArtist.AssignWide(TextOf(tag, kArtist));
  s.infoAlbum.AssignWide(TextOf(tag, kAlbum));
  s.infoComments.AssignWide(TextOf(tag, kComment));
  s.infoCopyright.AssignWide(TextOf(tag, kCopyright));
  s.infoGenreS.AssignWide(TextOf(tag, kGenre));
  s.infoComposer.AssignWide(TextOf(tag, kComposer));
  s.infoYear = YearOfText(RawTextOf(tag, kYear));
  // "3/12": the number before the slash.
  const int32_t track = LeadingDecimal(RawTextOf(tag, kTrack));
  s.infoTrack = track > 32767 ? 32767 : track < -32768 ? -32768 : (SHORT)track;
  s.infoGenre = GenreNumber(RawTextOf(tag, kGenre));
}

apev2::Tag EditApeTag(apev2::Tag tag, const AudioState& read, const AudioState& host) {
  using namespace ape_keys;
  const std::pair<const char*, TagText AudioState::*> texts[] = {
      {kTitle, &AudioState::infoTitle},        {kArtist, &AudioState::infoArtist},
      {kAlbum, &AudioState::infoAlbum},        {kComment, &AudioState::infoComments},
      {kCopyright, &AudioState::infoCopyright}, {kComposer, &AudioState::infoComposer},
  };
  for (const auto& [key, field] : texts)
    if (Differs(host.*field, read.*field)) apev2::SetText(tag, key, WideToUtf8((host.*field).view()));
  if (host.infoYear != read.infoYear) apev2::SetText(tag, kYear, Decimal(host.infoYear));
  if (host.infoTrack != read.infoTrack) apev2::SetText(tag, kTrack, Decimal(host.infoTrack));
  // The genre is a text here. A host that set only the number (as the ID3v1
  // formats let it) gets that genre's name; 12, the component's "no genre",
  // and numbers outside the list remove it.
  if (Differs(host.infoGenreS, read.infoGenreS)) {
    apev2::SetText(tag, kGenre, WideToUtf8(host.infoGenreS.view()));
  } else if (host.infoGenre != read.infoGenre) {
    const SHORT genre = host.infoGenre;
    const bool named = genre >= 0 && genre < kGenreCount && genre != kGenreOther;
    apev2::SetText(tag, kGenre, named ? GenreName(genre) : "");
  }
  return tag;
}

}  // namespace vlm
