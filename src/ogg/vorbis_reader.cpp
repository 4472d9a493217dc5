#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "ogg/ogg_format.h"
#include "ogg/vorbis_survey.h"
#include "vlm/opened_file.h"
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

std::optional<VorbisSurvey> Survey(const std::string& path, int64_t* size = nullptr) {
  OpenedFile file(path, O_RDONLY | O_NONBLOCK);
  int64_t length = file.Length();
  if (length < 0) return std::nullopt;  // not opened, or not a regular file
  if (size) *size = length;
  return SurveyVorbisFile(DescriptorAccess(file.fd(), (uint64_t)length));
}

}  // namespace

void ReadOggVorbisFile(AudioState& state, const FileName& name) {
  int64_t size = 0;
  std::optional<VorbisSurvey> survey = Survey(name.path, &size);
  if (!survey) {
    VLM_TRACE("vorbis: no whole Vorbis headers and last page of every link; not read as Ogg Vorbis");
    state.Type = TYPE_NONE;
    state.ResetInformation();
    return;
  }
  FillInformation(state, *survey, size);
  ReadTagComments(state, survey->comments);
}

int ProbeOggVorbisFile(const std::string& path) { return Survey(path) ? 1 : 0; }

}  // namespace vlm
