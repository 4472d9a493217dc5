// Which tag an analysis reads and a write changes, and how their values
// meet the component's fields.
#include <string>

#include "state/genres.h"
#include "mpeg/id3v2_genre.h"
#include "state/leading_decimal.h"
#include "mpeg/mp3_info.h"
#include "vlm/opened_file.h"
#include "vlm/codepage.h"
#include "vlm/fileutil.h"

namespace vlm {

namespace {

void Assign(TagText& field, const std::u16string& text) { field.AssignWide(text); }

std::u16string DecimalText(int32_t value) {
  if (value <= 0) return {};
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

CMp3Info::~CMp3Info() = default;

int CMp3Info::Analyse(const std::string& path, int tagVersion, bool fast) {
  SearchFrames(path);
  if (firstFramePos < 0) return kNoFrames;
  if (!fast) WalkFrames(path);
  return ReadTags(path, tagVersion);
}

int CMp3Info::ReadTags(const std::string& path, int tagVersion) {
  {
    OpenedFile file(path, O_RDONLY);
    if (!file.ok()) return kCannotOpen;
    hasId3v1 = hasId3v2 = false;
    int64_t length = file.Length();
    uint8_t block[CId3Tag::kBlockSize];
    if (length >= CId3Tag::kBlockSize &&
        ReadAt(file.fd(), block, sizeof block, length - CId3Tag::kBlockSize) == sizeof block)
      hasId3v1 = id3v1.Parse(block) == 1;
  }

  if (tagVersion == 2) {
    hasId3v2 = id3v2.Read(path) == 1;
    if (hasId3v2) {
      const std::u16string* t = id3v2.frameText;
      Assign(tagAlbum, t[CId3_2Tag::kAlbum]);
      Assign(tagArtist, t[CId3_2Tag::kArtist]);
      Assign(tagComments, t[CId3_2Tag::kComment]);
      Assign(tagTitle, t[CId3_2Tag::kTitle]);
      Assign(tagGenreText, t[CId3_2Tag::kGenre]);
      Assign(tagComposer, t[CId3_2Tag::kComposer]);
      Assign(tagURL, t[CId3_2Tag::kUrl]);
      Assign(tagEncodedBy, t[CId3_2Tag::kEncodedBy]);
      Assign(tagCopyright, t[CId3_2Tag::kCopyright]);
      Assign(tagOriginalArtist, t[CId3_2Tag::kOriginalArtist]);
      tagGenre = GenreFromText();
      tagYear = LeadingDecimal(WideToAnsi(t[CId3_2Tag::kYear]));
      tagTrack = LeadingDecimal(WideToAnsi(t[CId3_2Tag::kTrack]));
      return 0;
    }
  }
  if (tagVersion == 1 && hasId3v1) {
    tagAlbum.AssignAnsi(id3v1.album);
    tagArtist.AssignAnsi(id3v1.artist);
    tagComments.AssignAnsi(id3v1.comment);
    tagTitle.AssignAnsi(id3v1.title);
    tagGenre = id3v1.genre;
    tagYear = id3v1.year;
    tagTrack = id3v1.track > 0 ? id3v1.track : 0;
    for (TagText* t : {&tagComposer, &tagURL, &tagEncodedBy, &tagCopyright, &tagOriginalArtist}) t->AssignEmpty();
    return 0;
  }
  if (tagVersion == 1 || tagVersion == 2) {
    for (TagText* t : {&tagTitle, &tagArtist, &tagAlbum, &tagComments, &tagGenreText, &tagComposer, &tagURL,
                       &tagEncodedBy, &tagCopyright, &tagOriginalArtist})
      t->AssignEmpty();
    tagGenre = tagYear = tagTrack = 0;
  }
  return 0;
}

WriteOutcome CMp3Info::WriteTags(const std::string& path, int tagVersion, const Mp3TagValues& values) {
  if (tagVersion == 1)
    return WriteId3v1(path, values) == 0 ? WriteOutcome::Done() : WriteOutcome::Refuse("the ID3v1 tag could not be written");
  if (tagVersion == 2) return WriteId3v2(path, values);
  return WriteOutcome::Same();
}

WriteOutcome CMp3Info::WriteId3v2(const std::string& path, const Mp3TagValues& values) {
  std::u16string* t = id3v2.frameText;
  const std::pair<const std::optional<std::u16string>*, int> texts[] = {
      {&values.title, CId3_2Tag::kTitle},         {&values.artist, CId3_2Tag::kArtist},
      {&values.comments, CId3_2Tag::kComment},    {&values.album, CId3_2Tag::kAlbum},
      {&values.composer, CId3_2Tag::kComposer},   {&values.url, CId3_2Tag::kUrl},
      {&values.encodedBy, CId3_2Tag::kEncodedBy}, {&values.copyright, CId3_2Tag::kCopyright},
      {&values.genreText, CId3_2Tag::kGenre},     {&values.originalArtist, CId3_2Tag::kOriginalArtist},
  };
  for (const auto& [text, row] : texts) t[row] = text->value_or(u"");
  // A year or track of 0 writes no frame.
  t[CId3_2Tag::kYear] = DecimalText(values.year);
  t[CId3_2Tag::kTrack] = DecimalText(values.track);
  return id3v2.Write(path, [this, &path] {
    SearchFrames(path);
    return firstFramePos;
  });
}

int CMp3Info::GenreFromText() const { return Id3v2GenreNumber(WideToAnsi(id3v2.frameText[CId3_2Tag::kGenre])); }

}  // namespace vlm
