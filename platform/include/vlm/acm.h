// The codec registry, our audio compression manager: the installed
// converters, each of which knows one format tag, its name, a one-line text
// for an exact format, the PCM (or float) format it decodes to, and how many
// bytes a number of stored bytes decodes to. Formats travel as their bytes
// (a WAVEFORMATEX header and its extra bytes).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "vlm/waveformat.h"

namespace vlm {

typedef UINT MMRESULT;
inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT ACMERR_NOTPOSSIBLE = 512;

inline constexpr UINT ACM_METRIC_MAX_SIZE_FORMAT = 50;

class AcmConverter;

// ACM_METRIC_MAX_SIZE_FORMAT: the largest format structure of any installed
// converter, in bytes. Other metrics are not supported.
MMRESULT acmMetrics(UINT metric, DWORD* value);

// Fills the start of `target` (at least 18 bytes) with the format that the
// source decodes to, its extra bytes zeroed; ACMERR_NOTPOSSIBLE when no
// installed converter decodes the source.
MMRESULT acmFormatSuggest(std::span<const uint8_t> source, std::span<uint8_t> target);

// A conversion from a source format to a target format by one converter.
class AcmStream {
 public:
  // ACMERR_NOTPOSSIBLE when no installed converter turns source into target.
  static MMRESULT Open(std::span<const uint8_t> source, const WAVEFORMATEX& target,
                       std::optional<AcmStream>* stream);

  // The number of target bytes that `sourceBytes` stored bytes decode to;
  // ACMERR_NOTPOSSIBLE when the source format does not tell.
  MMRESULT Size(uint64_t sourceBytes, uint64_t* targetBytes) const;
  // The converter doing the conversion (its driver identity).
  const AcmConverter* converter() const { return converter_; }

 private:
  AcmStream(const AcmConverter* c, std::span<const uint8_t> source, const WAVEFORMATEX& target);

  const AcmConverter* converter_;
  uint8_t source_[kWaveFormatBlockSize] = {};
  size_t sourceSize_ = 0;
  WAVEFORMATEX target_;
};

// The converter's name for a format tag; MMSYSERR_NOTSUPPORTED when the
// converter does not handle the tag.
MMRESULT acmFormatTagName(const AcmConverter* converter, WORD formatTag, std::string* name);
// The converter's one-line text for an exact format (for example
// "44,100 Hz, 16 Bit, Stereo"); MMSYSERR_NOTSUPPORTED when it does not handle it.
MMRESULT acmFormatText(const AcmConverter* converter, std::span<const uint8_t> format, std::string* text);

// The shared wording of the texts, also for formats outside the registry
// (FLAC): "44,100 Hz, 16 Bit, Stereo". A bit depth of 0 (formats without one,
// such as GSM) is left out.
std::string DescribeLayout(DWORD samplesPerSec, WORD bitsPerSample, WORD channels);
std::string DescribeRate(DWORD samplesPerSec);
std::string DescribeChannels(WORD channels);

}  // namespace vlm
