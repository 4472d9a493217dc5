#include "musepack/mpc_tag_fields.h"

#include "state/genres.h"
#include "vlm/codepage.h"
#include "vlm/leading_decimal.h"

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
  s.infoYear = LeadingDecimal(RawTextOf(tag, kYear));
  // "3/12": the number before the slash.
  const int32_t track = LeadingDecimal(RawTextOf(tag, kTrack));
  s.infoTrack = track > 32767 ? 32767 : track < -32768 ? -32768 : (SHORT)track;
  s.infoGenre = GenreNumber(RawTextOf(tag, kGenre));
}

}  // namespace vlm
