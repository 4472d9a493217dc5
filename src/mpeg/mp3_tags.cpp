// Which tag an analysis reads and a write changes.
#include <string>

#include "mpeg/id3v1_mapping.h"
#include "mpeg/mp3_info.h"
#include "state/genres.h"
#include "vlm/opened_file.h"
#include "vlm/fileutil.h"

namespace vlm {

CMp3Info::~CMp3Info() = default;

int CMp3Info::Analyse(const std::string& path, int tagVersion, bool fast, AudioState& fields) {
  SearchFrames(path);
  if (firstFramePos < 0) return kNoFrames;
  if (!fast) WalkFrames(path);
  return ReadTags(path, tagVersion, fields);
}

int CMp3Info::ReadTags(const std::string& path, int tagVersion, AudioState& fields) {
  CId3Tag id3v1;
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
    hasId3v2 = id3v2.Read(path, fields) == 1;
    if (hasId3v2) return 0;
  }
  if (tagVersion == 1 && hasId3v1) {
    ReadId3v1Fields(fields, id3v1);
    return 0;
  }
  for (TagText* t : {&fields.infoTitle, &fields.infoAlbum, &fields.infoComments, &fields.infoCopyright,
                     &fields.infoArtist, &fields.infoComposer, &fields.infoURL, &fields.infoEncodedBy,
                     &fields.infoOriginalArtist})
    t->AssignEmpty();
  fields.infoGenre = kGenreOther;
  fields.infoYear = 0;
  fields.infoTrack = 0;
  return 0;
}

WriteOutcome CMp3Info::WriteTags(const std::string& path, int tagVersion, const AudioState& fields) {
  if (tagVersion == 1)
    return WriteId3v1(path, fields) == 0 ? WriteOutcome::Done() : WriteOutcome::Refuse("the ID3v1 tag could not be written");
  if (tagVersion == 2) return WriteId3v2(path, fields);
  return WriteOutcome::Same();
}

WriteOutcome CMp3Info::WriteId3v2(const std::string& path, const AudioState& fields) {
  return id3v2.Write(path, fields, [this, &path] {
    SearchFrames(path);
    return firstFramePos;
  });
}

}  // namespace vlm
