#include "common/acm_format_description.h"

#include <optional>
#include <string>

#include "vlm/acm.h"

namespace vlm {

uint64_t DescribeAcmFormat(std::span<const uint8_t> source, const WAVEFORMATEX& target, uint64_t storedBytes,
                           AudioState& state) {
  uint64_t frames = storedBytes;
  state.Samples = SaturatedLong(frames);
  std::optional<AcmStream> stream;
  if (AcmStream::Open(source, target, &stream) != MMSYSERR_NOERROR) return frames;
  uint64_t decoded = 0;
  if (stream->Size(storedBytes, &decoded) == MMSYSERR_NOERROR && target.nBlockAlign != 0) {
    frames = decoded / target.nBlockAlign;
    state.Samples = SaturatedLong(frames);
  }

  const AcmConverter* converter = stream->converter();
  WAVEFORMATEX header = ReadWaveFormatHeader(source);
  std::string name, text;
  if (acmFormatTagName(converter, header.wFormatTag, &name) != MMSYSERR_NOERROR) return frames;
  // A PCM format is described from its 16 bytes: the extra size there is
  // whatever the file held and not part of the format.
  size_t formatSize = header.wFormatTag == WAVE_FORMAT_PCM ? 16 : kWaveFormatHeaderSize + header.cbSize;
  if (formatSize > source.size()) formatSize = source.size();
  if (acmFormatText(converter, source.first(formatSize), &text) != MMSYSERR_NOERROR) return frames;
  state.SetFormatString(name + " " + text);
  return frames;
}

}  // namespace vlm
