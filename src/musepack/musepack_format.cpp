#include "musepack/musepack_format.h"

#include <cerrno>
#include <cstdlib>

#include "state/genres.h"
#include "musepack/mpc_format_description.h"
#include "musepack/mpplus_decoder.h"

namespace vlm {
namespace {

// Musepack streams before SV8 are always 44.1 kHz stereo.
constexpr LONG kMpcFrequency = 44100;
constexpr LONG kMpcChannels = 2;
// Twice the 1152 samples of a frame: the count the host has always been given.
constexpr uint32_t kReportedSamplesPerFrame = 2304;

void FillTags(AudioState& s, const MpcTag& tag) {
  s.infoTitle.AssignAnsi(tag.title);
  s.infoArtist.AssignAnsi(tag.artist);
  s.infoAlbum.AssignAnsi(tag.album);
  s.infoComments.AssignAnsi(tag.comment);
  s.infoYear = (LONG)std::strtol(tag.year, nullptr, 10);
  s.infoGenre = tag.genre < (uint32_t)kGenreCount ? (SHORT)tag.genre : kGenreOther;
  s.infoTrack = (SHORT)tag.track;
}

void TakeTags(MpcTag& tag, const AudioState& s) {
  SetMpcTagText(tag.title, s.infoTitle.ToAnsi());
  SetMpcTagText(tag.artist, s.infoArtist.ToAnsi());
  SetMpcTagText(tag.album, s.infoAlbum.ToAnsi());
  SetMpcTagText(tag.comment, s.infoComments.ToAnsi());
  SetMpcTagYear(tag, s.infoYear);
  tag.genre = (uint32_t)(int32_t)s.infoGenre;
  tag.track = (uint32_t)(int32_t)s.infoTrack;
}

}  // namespace

void ReadMusepackFile(AudioState& s, const FileName& name) {
  CMpPlusDecoder d;
  if (d.Open(name.path) != 0) {
    s.Type = TYPE_NONE;
    s.ResetInformation();
    return;
  }
  s.Bitrate = d.bitRate;
  s.Size = (LONG)d.byteCount;
  s.Frequency = kMpcFrequency;
  s.Channels = kMpcChannels;
  s.FormatTag = 0;
  s.BitsPerSample = 16;
  s.Samples = (LONG)(d.frames * kReportedSamplesPerFrame);
  s.Duration = (LONG)d.duration;
  FillTags(s, d.tag);
  d.Close();
  s.SetFormatString(MusepackFormatDescription(d.streamVersion, d.profile, s.Frequency, s.Bitrate, d.isVbr != 0));
}

WriteOutcome WriteMusepackFile(AudioState& s, const FileName& name) {
  CMpPlusDecoder d;
  if (d.Open(name.path) != 0) return WriteOutcome::Refuse("not a Musepack stream");
  d.Close();
  TakeTags(d.tag, s);
  errno = 0;
  if (d.WriteTag(name.path) != 0) return WriteOutcome::FromErrno(errno ? errno : EIO, "writing the tag");
  return WriteOutcome::Done();
}

int ProbeMPCFile(const std::string& path) {
  CMpPlusDecoder d;
  int answer = d.Open(path) == 0 ? 1 : 0;
  d.Close();
  return answer;
}

namespace {
const char* const kMusepackExtensions[] = {".mpc", ".mp+", nullptr};
}  // namespace

const FormatDescriptor kMusepackFormat = {TYPE_MPC, "Musepack", kMusepackExtensions, ProbeMPCFile,
                                          ReadMusepackFile, WriteMusepackFile, true, false};

}  // namespace vlm
