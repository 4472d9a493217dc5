// The published wave format structure (WAVEFORMATEX): an 18-byte header,
// little-endian on disk, followed by cbSize bytes of format-specific data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "vlm/types.h"

namespace vlm {

struct WAVEFORMATEX {
  WORD wFormatTag = 0;
  WORD nChannels = 0;
  DWORD nSamplesPerSec = 0;
  DWORD nAvgBytesPerSec = 0;
  WORD nBlockAlign = 0;
  WORD wBitsPerSample = 0;
  WORD cbSize = 0;
};

inline constexpr size_t kWaveFormatHeaderSize = 18;
// Readers keep a format in a block of this size: the header and at most 162
// extra bytes, more than any installed converter's format needs.
inline constexpr size_t kWaveFormatBlockSize = 180;
inline constexpr size_t kWaveFormatMaxExtra = kWaveFormatBlockSize - kWaveFormatHeaderSize;

inline constexpr WORD WAVE_FORMAT_PCM = 0x0001;
inline constexpr WORD WAVE_FORMAT_ADPCM = 0x0002;
inline constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 0x0003;
inline constexpr WORD WAVE_FORMAT_ALAW = 0x0006;
inline constexpr WORD WAVE_FORMAT_MULAW = 0x0007;
inline constexpr WORD WAVE_FORMAT_IMA_ADPCM = 0x0011;
inline constexpr WORD WAVE_FORMAT_GSM610 = 0x0031;
inline constexpr WORD WAVE_FORMAT_MPEG = 0x0050;
inline constexpr WORD WAVE_FORMAT_MPEGLAYER3 = 0x0055;
inline constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// The header from the first 18 bytes; bytes the span lacks count as zero.
WAVEFORMATEX ReadWaveFormatHeader(std::span<const uint8_t> bytes);
// Stores the header in its 18-byte disk layout.
void WriteWaveFormatHeader(const WAVEFORMATEX& format, uint8_t out[kWaveFormatHeaderSize]);

// A format as bytes: the header and the extra bytes that are really there
// (cbSize, cut to what the bytes hold).
struct WaveFormatView {
  WAVEFORMATEX header;
  std::span<const uint8_t> extra;

  // Little-endian fields of the extra data; 0 when the extra data is too short.
  uint16_t Extra16(size_t offset) const;
  uint32_t Extra32(size_t offset) const;
};
WaveFormatView ParseWaveFormat(std::span<const uint8_t> bytes);

}  // namespace vlm
