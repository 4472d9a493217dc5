#include <cstdio>

#include "ogg/ogg_format.h"
#include "ogg/vorbis_survey.h"
#include "vlm/trace.h"
#include "vorbis_comment/tag_comments.h"

namespace vlm {
namespace {

// A count that does not fit the 32-bit field reads as its largest value, and
// one that cannot be true (below zero) as 0.
LONG Saturated(int64_t value) {
  if (value < 0) return 0;
  return value > INT32_MAX ? INT32_MAX : (LONG)value;
}

// Milliseconds of the samples, rounded to the nearest (halves up), held to 32 bits.
LONG DurationOf(int64_t samples, int64_t rate) {
  if (samples <= 0 || rate <= 0) return 0;
  __int128 ms = ((__int128)samples * 2000 + rate) / ((__int128)rate * 2);
  return ms > INT32_MAX ? INT32_MAX : (LONG)ms;
}

void FillInformation(AudioState& state, const VorbisSurvey& survey, int64_t size) {
  state.FormatTag = 1;
  state.Frequency = Saturated(survey.rate);
  state.Channels = survey.channels;
  state.Bitrate = Saturated(survey.bitrateNominal / 1000);  // kilobits; an unset rate (-1) gives 0
  state.BitsPerSample = 16;
  // Samples of every link, from the granule positions: nothing is decoded.
  state.Samples = Saturated(survey.totalSamples);
  state.Duration = DurationOf(survey.totalSamples, survey.rate);
  state.Size = Saturated(size);
  char text[128];
  std::snprintf(text, sizeof text, "Ogg Vorbis %d Hz; %s; %d Kbps; ", (int)state.Frequency,
                state.Channels == 1 ? "Mono" : "Stereo", (int)state.Bitrate);
  state.SetFormatString(text);
}

std::optional<VorbisSurvey> Survey(const ByteSource& file) {
  if (file.Length() < 0) return std::nullopt;  // not a regular file
  return SurveyVorbisFile(file);
}

}  // namespace

void ReadOggVorbisFile(AudioState& state, const ByteSource& file, const FileName&) {
  const int64_t size = file.Length();
  std::optional<VorbisSurvey> survey = Survey(file);
  if (!survey) {
    VLM_TRACE("vorbis: no whole Vorbis headers and last page of every link; not read as Ogg Vorbis");
    state.Type = TYPE_NONE;
    state.ResetInformation();
    return;
  }
  FillInformation(state, *survey, size);
  ReadTagComments(state, survey->comments);
}

int ProbeOggVorbisFile(const ByteSource& file) { return Survey(file) ? 1 : 0; }

}  // namespace vlm
