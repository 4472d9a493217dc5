#include "musepack/mpc_tag_fields.h"

#include <cstdlib>

#include "state/genres.h"
#include "state/leading_decimal.h"
#include "vlm/codepage.h"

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

MpcFieldValues FieldsFromApe(const apev2::Tag& tag) {
  using namespace ape_keys;
  MpcFieldValues v;
  v.title = TextOf(tag, kTitle);
  v.artist = TextOf(tag, kArtist);
  v.album = TextOf(tag, kAlbum);
  v.comments = TextOf(tag, kComment);
  v.copyright = TextOf(tag, kCopyright);
  v.genreText = TextOf(tag, kGenre);
  v.year = LeadingDecimal(RawTextOf(tag, kYear));
  // "3/12": the number before the slash.
  const int32_t track = LeadingDecimal(RawTextOf(tag, kTrack));
  v.track = track > 32767 ? 32767 : track < -32768 ? -32768 : (SHORT)track;
  v.genre = GenreNumber(RawTextOf(tag, kGenre));
  return v;
}

MpcFieldValues FieldsFromId3v1(const MpcTag& tag) {
  MpcFieldValues v;
  v.title = AnsiToWide(tag.title);
  v.artist = AnsiToWide(tag.artist);
  v.album = AnsiToWide(tag.album);
  v.comments = AnsiToWide(tag.comment);
  v.year = (LONG)std::strtol(tag.year, nullptr, 10);
  v.genre = tag.genre < (uint32_t)kGenreCount ? (SHORT)tag.genre : kGenreOther;
  v.track = (SHORT)tag.track;
  return v;
}

MpcFieldValues FieldsOf(const AudioState& s) {
  MpcFieldValues v;
  v.title = s.infoTitle.view();
  v.artist = s.infoArtist.view();
  v.album = s.infoAlbum.view();
  v.comments = s.infoComments.view();
  v.copyright = s.infoCopyright.view();
  v.genreText = s.infoGenreS.view();
  v.year = s.infoYear;
  v.track = s.infoTrack;
  v.genre = s.infoGenre;
  return v;
}

void PutFields(AudioState& s, const MpcFieldValues& v, bool fromApe) {
  s.infoTitle.AssignWide(v.title);
  s.infoArtist.AssignWide(v.artist);
  s.infoAlbum.AssignWide(v.album);
  s.infoComments.AssignWide(v.comments);
  s.infoYear = v.year;
  s.infoGenre = v.genre;
  s.infoTrack = v.track;
  if (fromApe) {
    s.infoCopyright.AssignWide(v.copyright);
    s.infoGenreS.AssignWide(v.genreText);
  }
}

}  // namespace vlm
