#include "id3/id3v1_mapping.h"

#include <cstring>
#include <string>

#include "state/genres.h"
#include "vlm/codepage.h"

namespace vlm {
namespace {

// The first 30 bytes of the text in the code page, cut before a double-byte
// character that would not fit whole.
void FillField(char (&field)[31], const TagText& text) {
  std::memset(field, 0, sizeof field);
  std::string ansi = WideToAnsi(text.view());
  size_t n = 0;
  while (n < ansi.size() && n < 30) {
    size_t width = IsAnsiLeadByte((uint8_t)ansi[n]) ? 2 : 1;
    if (n + width > 30) break;
    n += width;
  }
  std::memcpy(field, ansi.data(), n < ansi.size() ? n : ansi.size());
}

}  // namespace

void ReadId3v1Fields(AudioState& fields, const CId3Tag& tag) {
  fields.infoTitle.AssignAnsi(tag.title);
  fields.infoArtist.AssignAnsi(tag.artist);
  fields.infoAlbum.AssignAnsi(tag.album);
  fields.infoComments.AssignAnsi(tag.comment);
  fields.infoGenreS.AssignAnsi(nullptr);
  fields.infoGenre = tag.genre < kGenreCount ? tag.genre : kGenreOther;
  fields.infoYear = tag.year;
  fields.infoTrack = (SHORT)(tag.track > 0 ? tag.track : 0);
  for (TagText* t : {&fields.infoComposer, &fields.infoURL, &fields.infoEncodedBy, &fields.infoCopyright,
                     &fields.infoOriginalArtist})
    t->AssignEmpty();
}

CId3Tag Id3v1From(const AudioState& fields) {
  CId3Tag tag;
  FillField(tag.title, fields.infoTitle);
  FillField(tag.artist, fields.infoArtist);
  FillField(tag.album, fields.infoAlbum);
  FillField(tag.comment, fields.infoComments);
  tag.year = fields.infoYear;
  tag.track = fields.infoTrack;
  // The low 8 bits: 255 ("no genre") stays 255 and -1 becomes 255.
  tag.genre = (uint8_t)fields.infoGenre;
  return tag;
}

bool Id3v1FieldsEmpty(const AudioState& fields) {
  return fields.infoTitle.view().empty() && fields.infoArtist.view().empty() && fields.infoAlbum.view().empty() &&
         fields.infoComments.view().empty() && fields.infoTrack == 0 && fields.infoYear == 0 &&
         fields.infoGenre == kGenreOther;
}

}  // namespace vlm
