#include "mpeg/mpeg_format.h"

#include "state/genres.h"
#include "mpeg/mp3_info.h"
#include "mpeg/mpeg_description.h"
#include "vlm/fileutil.h"
#include "vlm/muldiv.h"

namespace vlm {

namespace {

void CopyText(TagText& field, const TagText& text) {
  if (text.isNull()) field.AssignAnsi(nullptr);
  else field.AssignWide(text.view());
}

std::optional<std::u16string> Copy(const TagText& text) {
  if (text.isNull()) return std::nullopt;
  return std::u16string(text.view());
}

void FillTags(AudioState& state, const CMp3Info& info) {
  int found = info.hasId3v2 ? 2 : info.hasId3v1 ? 1 : 0;
  if (found != state.mp3TagInfoVersion) {
    for (TagText* t : {&state.infoTitle, &state.infoAlbum, &state.infoComments, &state.infoCopyright,
                       &state.infoArtist, &state.infoComposer, &state.infoURL, &state.infoEncodedBy,
                       &state.infoOriginalArtist})
      t->AssignEmpty();
    state.infoGenre = kGenreOther;
    state.infoYear = 0;
    state.infoTrack = 0;
    return;
  }
  CopyText(state.infoTitle, info.tagTitle);
  CopyText(state.infoAlbum, info.tagAlbum);
  CopyText(state.infoArtist, info.tagArtist);
  CopyText(state.infoGenreS, info.tagGenreText);
  CopyText(state.infoComments, info.tagComments);
  state.infoYear = info.tagYear;
  state.infoGenre = (SHORT)info.tagGenre;
  state.infoTrack = (SHORT)info.tagTrack;
  if (state.infoGenre < 0 || state.infoGenre >= kGenreCount) state.infoGenre = kGenreOther;
  if (found == 2) {
    CopyText(state.infoComposer, info.tagComposer);
    CopyText(state.infoURL, info.tagURL);
    CopyText(state.infoEncodedBy, info.tagEncodedBy);
    CopyText(state.infoCopyright, info.tagCopyright);
    CopyText(state.infoOriginalArtist, info.tagOriginalArtist);
  } else {
    for (TagText* t : {&state.infoComposer, &state.infoURL, &state.infoEncodedBy, &state.infoCopyright,
                       &state.infoOriginalArtist})
      t->AssignEmpty();
  }
}

void FillInformation(AudioState& state, const CMp3Info& info) {
  state.Frequency = info.frequency;
  state.Channels = info.channelMode == 3 ? 2 : info.channelMode;
  state.BitsPerSample = 16;
  state.FormatTag = 0;
  // The low 32 bits, as the field has always held them.
  state.Samples = (LONG)(uint32_t)((uint64_t)info.frameCount * 1152u);
  if (info.version == 2 || info.version == 3) state.Samples /= 2;
  state.Duration = MulDiv(1000, state.Samples, state.Frequency);
  state.Bitrate = info.avgBitrate * 1000;
  state.SetFormatString(DescribeMpegStream(info));
}

}  // namespace

void ReadMpegFile(AudioState& state, const FileName& name) {
  {
    CMp3Info info;
    if (info.Analyse(name.path, state.mp3TagInfoVersion, state.mp3FastAnalysis != 0) == CMp3Info::kAnalysed) {
      FillTags(state, info);
      FillInformation(state, info);
    }
  }
  int64_t length = FileLength(name.path);
  if (length >= 0) state.Size = (LONG)(uint32_t)(uint64_t)length;
}

WriteOutcome WriteMpegFile(AudioState& state, const FileName& name) {
  CMp3Info info;
  Mp3TagValues values;
  values.originalArtist = Copy(state.infoOriginalArtist);
  values.copyright = Copy(state.infoCopyright);
  values.encodedBy = Copy(state.infoEncodedBy);
  values.url = Copy(state.infoURL);
  values.composer = Copy(state.infoComposer);
  values.genreText = Copy(state.infoGenreS);
  values.comments = Copy(state.infoComments);
  values.album = Copy(state.infoAlbum);
  values.artist = Copy(state.infoArtist);
  values.title = Copy(state.infoTitle);
  values.year = state.infoYear;
  values.track = state.infoTrack;
  values.genre = state.infoGenre;
  return info.WriteTags(name.path, state.mp3TagInfoVersion, values);
}

namespace {
const char* const kMpegExtensions[] = {".mp3", ".mp2", ".mp1", ".mpeg", ".mpg", nullptr};
}  // namespace

const FormatDescriptor kMpegFormat = {TYPE_MPEG, "MPEG audio", kMpegExtensions, ProbeMPEGFile, ReadMpegFile,
                                      WriteMpegFile, true, false};

}  // namespace vlm
