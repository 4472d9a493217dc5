#include "musepack/musepack_format.h"

#include <algorithm>
#include <cstdlib>

#include "apev2/apev2_fields.h"
#include "common/saturated_figures.h"
#include "id3/id3v1_mapping.h"
#include "musepack/mpc_format_description.h"
#include "musepack/mpplus_decoder.h"
#include "state/genres.h"
#include "vlm/trace.h"

namespace vlm {
namespace {

// Musepack streams before SV8 are always 44.1 kHz stereo.
constexpr LONG kMpcFrequency = 44100;
constexpr LONG kMpcChannels = 2;
// Twice the 1152 samples of a frame: the count the host has always been given.
constexpr uint32_t kReportedSamplesPerFrame = 2304;

}  // namespace

void ReadMusepackFile(AudioState& s, const ByteSource& file, const FileName&) {
  CMpPlusDecoder d;
  if (d.Open(file) != 0) {
    VLM_TRACE("musepack: no SV7 or SV8 stream header at the start of the file; not read as Musepack");
    s.Type = TYPE_NONE;
    s.ResetInformation();
    return;
  }
  s.Bitrate = d.bitRate;
  s.Size = SaturatedLong(d.byteCount);
  s.FormatTag = 0;
  s.BitsPerSample = 16;
  s.Duration = (LONG)d.duration;
  if (d.sv8) {
    // Version 8 streams say their rate and channels, and count samples.
    s.Frequency = (LONG)d.sv8->frequency;
    s.Channels = d.sv8->channels;
    s.Samples = SaturatedLong(d.samples);
  } else {
    s.Frequency = kMpcFrequency;
    s.Channels = kMpcChannels;
    s.Samples = SaturatedLong((uint64_t)d.frames * kReportedSamplesPerFrame);
  }
  // An APE tag, when there is one, is the file's tag; the ID3v1 tag is read
  // only without it.
  if (d.ape) ReadApeFields(s, *d.ape);
  else ReadId3v1Fields(s, d.tag);
  s.SetFormatString(MusepackFormatDescription(d.streamVersion, d.profile, s.Frequency, s.Bitrate, d.isVbr != 0));
}

WriteOutcome WriteMusepackFile(AudioState& s, const FileName&, WriteTarget& target) {
  CMpPlusDecoder d;
  if (d.Open(target.bytes()) != 0) return WriteOutcome::Refuse("not a Musepack stream");
  return d.WriteTag(target, s);
}

int ProbeMPCFile(const ByteSource& file) {
  CMpPlusDecoder d;
  return d.Open(file) == 0 ? 1 : 0;
}

namespace {
const char* const kMusepackExtensions[] = {".mpc", ".mp+", nullptr};
}  // namespace

const FormatDescriptor kMusepackFormat = {
    .type = TYPE_MPC,
    .typeName = "TYPE_MPC",
    .name = "Musepack",
    .article = "a",
    .extensions = kMusepackExtensions,
    .probe = ProbeMPCFile,
    .read = ReadMusepackFile,
    .write = WriteMusepackFile,
    .infoSupported = true,
    .cuesWritable = false,
};

}  // namespace vlm
