/*
 * Carries tag fields between an AudioState and an ID3v1 tag, with the texts in the ANSI code page.
 * For a write, MergeId3v1Fields builds a whole fresh block from the host's fields, notes which
 * fields differ from what was read, and has MergeId3v1 copy those into the old block. The shorter
 * overload first parses the old block to get the values to compare with.
 */
#include "id3/id3v1_mapping.h"

#include <cstring>
#include <string>

#include "state/genres.h"
#include "vlm/codepage.h"

namespace vlm {
namespace {

// The first 30 bytes of the text in the code page, up to a zero byte and
// cut before a double-byte character that would not fit whole.
void FillField(char (&field)[31], const TagText& text) {
  // Clearing all 31 bytes keeps the text terminated even when n reaches 30.
  std::memset(field, 0, sizeof field);
  std::string ansi = WideToAnsi(text.view());
  size_t n = 0;
  while (n < ansi.size() && n < 30 && ansi[n] != 0) {
    size_t width = IsAnsiLeadByte((uint8_t)ansi[n]) ? 2 : 1;
    // With 29 bytes taken and a two-byte character next, 29 + 2 exceeds 30 and the text ends at
    // 29. A lead byte without its second byte is left out too.
    if (n + width > 30 || n + width > ansi.size() || ansi[n + width - 1] == 0) break;
    n += width;
  }
  std::memcpy(field, ansi.data(), n);
}

bool Differs(const TagText& a, const TagText& b) { return a.view() != b.view(); }

Id3v1Changes ChangesBetween(const AudioState& read, const AudioState& host, SHORT hostGenre) {
  Id3v1Changes c;
  c.title = Differs(host.infoTitle, read.infoTitle);
  c.artist = Differs(host.infoArtist, read.infoArtist);
  c.album = Differs(host.infoAlbum, read.infoAlbum);
  c.year = host.infoYear != read.infoYear;
  c.comment = Differs(host.infoComments, read.infoComments);
  c.track = host.infoTrack != read.infoTrack;
  // The read value is already mapped: an old genre byte beyond the list reads as Other, so in the
  // shorter merge it survives while the host still says Other.
  c.genre = hostGenre != read.infoGenre;
  return c;
}

}  // namespace

void ReadId3v1Fields(AudioState& fields, const CId3Tag& tag) {
  fields.infoTitle.AssignAnsi(tag.title);
  fields.infoArtist.AssignAnsi(tag.artist);
  fields.infoAlbum.AssignAnsi(tag.album);
  fields.infoComments.AssignAnsi(tag.comment);
  fields.infoGenre = tag.genre < kGenreCount ? tag.genre : kGenreOther;
  fields.infoYear = tag.year;
  // A Trimmed tag reads the track byte as signed, so a stored 200 arrives as -56 and becomes 0.
  fields.infoTrack = (SHORT)(tag.track > 0 ? tag.track : 0);
}

void ReadId3v1AsFileTag(AudioState& fields, const CId3Tag& tag) {
  ReadId3v1Fields(fields, tag);
  fields.infoGenreS.AssignAnsi(nullptr);
  for (TagText* t : {&fields.infoComposer, &fields.infoURL, &fields.infoEncodedBy, &fields.infoCopyright,
                     &fields.infoOriginalArtist})
    t->AssignEmpty();
}

CId3Tag Id3v1From(const AudioState& fields, Id3v1Texts texts) {
  CId3Tag tag(texts);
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
  // Other counts as empty because ReadId3v1Fields also gives it for a number beyond the list.
  return fields.infoTitle.view().empty() && fields.infoArtist.view().empty() && fields.infoAlbum.view().empty() &&
         fields.infoComments.view().empty() && fields.infoTrack == 0 && fields.infoYear == 0 &&
         fields.infoGenre == kGenreOther;
}

Id3v1Block MergeId3v1Fields(const Id3v1Block& old, const AudioState& read, const AudioState& host, Id3v1Texts texts,
                            SHORT hostGenre) {
  CId3Tag tag = Id3v1From(host, texts);
  // Replaces the number Id3v1From took from host.infoGenre; the comparison below must use the same
  // hostGenre.
  tag.genre = (uint8_t)hostGenre;
  Id3v1Block fresh;
  tag.Build(fresh.data());
  return MergeId3v1(old, fresh, ChangesBetween(read, host, hostGenre));
}

Id3v1Block MergeId3v1Fields(const Id3v1Block& old, const AudioState& host, Id3v1Texts texts) {
  CId3Tag parsed(texts);
  parsed.Parse(old.data());
  AudioState read;
  ReadId3v1Fields(read, parsed);
  return MergeId3v1Fields(old, read, host, texts, host.infoGenre);
}

}  // namespace vlm
