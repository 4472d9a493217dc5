/*
 * Carries tag values between an AudioState and the rows of an ID3v2 tag, in both directions. Both
 * loops go through TextField, so a text row is mapped the same way read or written, while the year
 * and the track, numbers in the state, are converted apart. The genre number is derived on reading
 * only; writing takes the genre from its text.
 */
#include "id3/id3v2_mapping.h"

#include <string>

#include "id3/id3v2_genre.h"
#include "state/genres.h"
#include "vlm/codepage.h"
#include "vlm/leading_decimal.h"
#include "vlm/year_text.h"

namespace vlm {
namespace {

// The field of each text row; the year and the track are numbers.
TagText AudioState::* TextField(int row) {
  // The year and track rows fall to the null default, which makes both loops skip them.
  switch (row) {
    case Id3v2Rows::kTitle: return &AudioState::infoTitle;
    case Id3v2Rows::kArtist: return &AudioState::infoArtist;
    case Id3v2Rows::kAlbum: return &AudioState::infoAlbum;
    case Id3v2Rows::kGenre: return &AudioState::infoGenreS;
    case Id3v2Rows::kComment: return &AudioState::infoComments;
    case Id3v2Rows::kComposer: return &AudioState::infoComposer;
    case Id3v2Rows::kUrl: return &AudioState::infoURL;
    case Id3v2Rows::kEncodedBy: return &AudioState::infoEncodedBy;
    case Id3v2Rows::kCopyright: return &AudioState::infoCopyright;
    case Id3v2Rows::kOriginalArtist: return &AudioState::infoOriginalArtist;
    default: return nullptr;
  }
}

std::u16string DecimalText(int32_t value) {
  if (value <= 0) return {};
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

void ReadId3v2Fields(AudioState& fields, const Id3v2Merged& merged) {
  for (int r = 0; r < Id3v2Rows::kRowCount; ++r)
    if (TagText AudioState::*text = TextField(r)) (fields.*text).AssignWide(merged.text[r]);
  // Text that gives no number, or one outside the genre table, becomes kGenreOther; infoGenreS
  // still holds the text itself.
  int genre = Id3v2GenreNumber(WideToAnsi(merged.text[Id3v2Rows::kGenre]));
  fields.infoGenre = (SHORT)(genre >= 0 && genre < kGenreCount ? genre : kGenreOther);
  fields.infoYear = YearOfText(merged.text[Id3v2Rows::kYear]);
  // A track of "3/12" gives 3.
  fields.infoTrack = (SHORT)LeadingDecimal(merged.text[Id3v2Rows::kTrack]);
}

Id3v2Wanted Id3v2WantedFrom(const AudioState& fields) {
  Id3v2Wanted wanted;
  for (int r = 0; r < Id3v2Rows::kRowCount; ++r)
    if (TagText AudioState::*text = TextField(r)) wanted.text[r] = std::u16string((fields.*text).view());
  // The loop left these two rows empty.
  wanted.text[Id3v2Rows::kYear] = DecimalText(fields.infoYear);
  wanted.text[Id3v2Rows::kTrack] = DecimalText(fields.infoTrack);
  return wanted;
}

}  // namespace vlm
