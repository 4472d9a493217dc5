// The codec registry's public calls over the installed converters.
#include <algorithm>
#include <array>
#include <cstring>

#include "converter.h"

namespace vlm {

// Declared here by hand rather than in converter.h, so a name changed on one side only fails at
// link time.
const AcmConverter& PcmConverter();
const AcmConverter& FloatConverter();
const AcmConverter& ExtensibleLinearConverter();
const AcmConverter& ALawConverter();
const AcmConverter& MuLawConverter();
const AcmConverter& MsAdpcmCodec();
const AcmConverter& ImaAdpcmCodec();
const AcmConverter& Gsm610Codec();
const AcmConverter& MpegLayer12Codec();
const AcmConverter& MpegLayer3Codec();

std::span<const AcmConverter* const> InstalledConverters() {
  // Built on the first call and kept for good, so the returned span stays valid. The 10 must match
  // the list: with a larger count the spare entries would be null, and the loops below dereference
  // each entry without a test.
  static const std::array<const AcmConverter*, 10> kAll = {
      &PcmConverter(),  &FloatConverter(), &ExtensibleLinearConverter(), &ALawConverter(),
      &MuLawConverter(), &MsAdpcmCodec(),   &ImaAdpcmCodec(),             &Gsm610Codec(),
      &MpegLayer12Codec(), &MpegLayer3Codec()};
  return kAll;
}

const AcmConverter* ConverterForTag(WORD formatTag) {
  for (const AcmConverter* c : InstalledConverters())
    if (c->formatTag() == formatTag) return c;
  return nullptr;
}

MMRESULT acmMetrics(UINT metric, DWORD* value) {
  if (!value) return MMSYSERR_INVALPARAM;
  if (metric != ACM_METRIC_MAX_SIZE_FORMAT) return MMSYSERR_NOTSUPPORTED;
  // Starting from the plain header makes that the least answer; Microsoft ADPCM, for one, raises
  // it by at least 32 bytes.
  size_t largest = kWaveFormatHeaderSize;
  for (const AcmConverter* c : InstalledConverters()) largest = std::max(largest, c->maxFormatSize());
  *value = (DWORD)largest;
  return MMSYSERR_NOERROR;
}

MMRESULT acmFormatSuggest(std::span<const uint8_t> source, std::span<uint8_t> target) {
  if (target.size() < kWaveFormatHeaderSize) return MMSYSERR_INVALPARAM;
  WaveFormatView view = ParseWaveFormat(source);
  const AcmConverter* c = ConverterForTag(view.header.wFormatTag);
  // An unknown tag and a source that the converter refuses end alike, in ACMERR_NOTPOSSIBLE with
  // target untouched.
  std::optional<WAVEFORMATEX> suggested = c ? c->Suggest(view) : std::nullopt;
  if (!suggested) return ACMERR_NOTPOSSIBLE;
  // Clears the whole buffer, so that bytes past the header do not keep old contents.
  std::fill(target.begin(), target.end(), 0);
  WriteWaveFormatHeader(*suggested, target.data());
  return MMSYSERR_NOERROR;
}

AcmStream::AcmStream(const AcmConverter* c, std::span<const uint8_t> source, const WAVEFORMATEX& target)
    : converter_(c), target_(target) {
  // The stream keeps its own copy of the format, cut to the buffer's size, so the caller's bytes
  // need not outlive it.
  sourceSize_ = std::min(source.size(), sizeof source_);
  std::copy_n(source.begin(), sourceSize_, source_);
}

MMRESULT AcmStream::Open(std::span<const uint8_t> source, const WAVEFORMATEX& target,
                         std::optional<AcmStream>* stream) {
  if (!stream) return MMSYSERR_INVALPARAM;
  // Emptied before the format is checked, so a refused open does not leave an earlier stream in
  // place.
  stream->reset();
  WaveFormatView view = ParseWaveFormat(source);
  const AcmConverter* c = ConverterForTag(view.header.wFormatTag);
  std::optional<WAVEFORMATEX> decoded = c ? c->Suggest(view) : std::nullopt;
  // A converter decodes to one layout; any other target needs a second
  // conversion that the registry does not offer.
  if (!decoded || decoded->wFormatTag != target.wFormatTag || decoded->nChannels != target.nChannels ||
      decoded->nSamplesPerSec != target.nSamplesPerSec || decoded->wBitsPerSample != target.wBitsPerSample)
    return ACMERR_NOTPOSSIBLE;
  stream->emplace(AcmStream(c, source, target));
  return MMSYSERR_NOERROR;
}

MMRESULT AcmStream::Size(uint64_t sourceBytes, uint64_t* targetBytes) const {
  if (!targetBytes) return MMSYSERR_INVALPARAM;
  std::optional<uint64_t> frames =
      converter_->DecodedFrames(ParseWaveFormat({source_, sourceSize_}), sourceBytes);
  // The zero test must come before the division, which then finds an overflow without causing it.
  // For stereo A-law, 1000 bytes give 500 frames, and at 4 bytes a frame 2000 target bytes.
  if (!frames || target_.nBlockAlign == 0 || *frames > UINT64_MAX / target_.nBlockAlign)
    return ACMERR_NOTPOSSIBLE;
  *targetBytes = *frames * target_.nBlockAlign;
  return MMSYSERR_NOERROR;
}

MMRESULT acmFormatTagName(const AcmConverter* converter, WORD formatTag, std::string* name) {
  if (!converter || !name) return MMSYSERR_INVALPARAM;
  // The tag must be the converter's own; name is written only on success.
  if (converter->formatTag() != formatTag) return MMSYSERR_NOTSUPPORTED;
  *name = converter->name();
  return MMSYSERR_NOERROR;
}

MMRESULT acmFormatText(const AcmConverter* converter, std::span<const uint8_t> format, std::string* text) {
  if (!converter || !text) return MMSYSERR_INVALPARAM;
  WaveFormatView view = ParseWaveFormat(format);
  if (converter->formatTag() != view.header.wFormatTag) return MMSYSERR_NOTSUPPORTED;
  *text = converter->Describe(view);
  return MMSYSERR_NOERROR;
}

}  // namespace vlm
