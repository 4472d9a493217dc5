// Which tag an analysis reads and a write changes.
#include <string>

#include "id3/id3v1_mapping.h"
#include "mpeg/file_window.h"
#include "mpeg/mp3_info.h"
#include "state/genres.h"
#include "vlm/trace.h"

namespace vlm {

CMp3Info::~CMp3Info() = default;

MpegReadResult CMp3Info::Analyse(const ByteSource& bytes, int tagVersion, bool fast, AudioState& fields) {
  FileWindow file(bytes);
  SearchFrames(file);
  if (firstFramePos < 0) {
    VLM_TRACE("mpeg: no two frame headers of one format; not read as MPEG audio");
    return MpegReadResult::NoFrames;
  }
  // The tags before the walk: the window still holds the front of the file,
  // and the walk goes on from there to the end.
  MpegReadResult result = ReadTags(file, tagVersion, fields);
  // The walk counts the frames; a fast read takes the information frame's count.
  if (fast)
    ReadInfoFrame(file);
  else
    WalkFrames(file);
  // The result is that of the tags alone; the walk and the information frame report only through
  // the members they fill.
  return result;
}

MpegReadResult CMp3Info::ReadTags(const ByteSource& bytes, int tagVersion, AudioState& fields) {
  FileWindow file(bytes);
  return ReadTags(file, tagVersion, fields);
}

MpegReadResult CMp3Info::ReadTags(FileWindow& file, int tagVersion, AudioState& fields) {
  if (!file.ok()) return MpegReadResult::CannotOpen;
  CId3Tag id3v1;
  // Cleared only after the window proves usable, so a CannotOpen leaves both flags from the
  // previous read.
  hasId3v1 = hasId3v2 = false;
  const int64_t length = file.size();
  uint8_t block[CId3Tag::kBlockSize];
  // The length check keeps the offset from going negative in a file shorter than one block.
  if (length >= CId3Tag::kBlockSize &&
      file.ReadAside(length - CId3Tag::kBlockSize, block, sizeof block) == sizeof block)
    hasId3v1 = id3v1.Parse(block) == 1;

  // One tag version does not stand in for the other: a file with only an ID3v1 tag, read with
  // version 2, sets hasId3v1 but still goes on to the emptying below.
  if (tagVersion == 2) {
    hasId3v2 = id3v2.Read(file, fields) == 1;
    if (hasId3v2) return MpegReadResult::Read;
  }
  if (tagVersion == 1 && hasId3v1) {
    ReadId3v1AsFileTag(fields, id3v1);
    return MpegReadResult::Read;
  }
  VLM_TRACE("mpeg: tag version %d finds no readable tag; the tag fields are empty", tagVersion);
  for (TagText* t : {&fields.infoTitle, &fields.infoAlbum, &fields.infoComments, &fields.infoCopyright,
                     &fields.infoArtist, &fields.infoComposer, &fields.infoURL, &fields.infoEncodedBy,
                     &fields.infoOriginalArtist})
    t->AssignEmpty();
  fields.infoGenre = kGenreOther;
  fields.infoYear = 0;
  fields.infoTrack = 0;
  return MpegReadResult::Read;
}

WriteOutcome CMp3Info::WriteTags(WriteTarget& target, int tagVersion, const AudioState& fields) {
  // WriteId3v1 also returns 0 when it had nothing to change, so Done does not prove that bytes
  // were written.
  if (tagVersion == 1)
    return WriteId3v1(target, fields) == 0 ? WriteOutcome::Done() : WriteOutcome::Refuse("the ID3v1 tag could not be written");
  if (tagVersion == 2) return WriteId3v2(target, fields);
  return WriteOutcome::Same();
}

WriteOutcome CMp3Info::WriteId3v2(WriteTarget& target, const AudioState& fields) {
  // Write calls this back only for an unreadable tag. The search then overwrites this object's
  // stream figures, and a firstFramePos still negative makes Write refuse.
  return id3v2.Write(target, fields, [this](const ByteSource& file) {
    SearchFrames(file);
    return firstFramePos;
  });
}

}  // namespace vlm
