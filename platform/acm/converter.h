// One installed converter of the codec registry.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "vlm/acm.h"
#include "vlm/waveformat.h"

namespace vlm {

class AcmConverter {
 public:
  virtual ~AcmConverter() = default;
  virtual WORD formatTag() const = 0;
  virtual const char* name() const = 0;
  // The size of the largest format structure the converter reads.
  virtual size_t maxFormatSize() const { return kWaveFormatHeaderSize; }
  // The format the source decodes to, or nothing when it cannot decode it.
  virtual std::optional<WAVEFORMATEX> Suggest(const WaveFormatView& source) const = 0;
  // Sample frames that a number of stored bytes decode to, or nothing when
  // the format does not tell.
  virtual std::optional<uint64_t> DecodedFrames(const WaveFormatView& source, uint64_t bytes) const = 0;
  virtual std::string Describe(const WaveFormatView& source) const = 0;
};

// Every installed converter, one per format tag.
std::span<const AcmConverter* const> InstalledConverters();
const AcmConverter* ConverterForTag(WORD formatTag);

// The 16-bit PCM format of the same rate and channels, what the compressed
// formats decode to; nothing without channels or rate.
std::optional<WAVEFORMATEX> Pcm16Like(const WAVEFORMATEX& source);


}  // namespace vlm
