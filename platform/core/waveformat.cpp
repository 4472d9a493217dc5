/*
 * Reads and writes the little-endian header of a wave format field by field, so neither struct
 * padding nor host byte order matters. ParseWaveFormat adds a view of the bytes that follow it,
 * which points into the caller's buffer and must not outlive it.
 */
#include "vlm/waveformat.h"

#include <algorithm>

#include "vlm/endian.h"

namespace vlm {

WAVEFORMATEX ReadWaveFormatHeader(std::span<const uint8_t> bytes) {
  // Zeros stand in for missing bytes: a 16-byte input reads as cbSize 0.
  uint8_t h[kWaveFormatHeaderSize] = {};
  std::copy_n(bytes.begin(), std::min(bytes.size(), sizeof h), h);
  WAVEFORMATEX f;
  f.wFormatTag = LoadLE16(h);
  f.nChannels = LoadLE16(h + 2);
  f.nSamplesPerSec = LoadLE32(h + 4);
  f.nAvgBytesPerSec = LoadLE32(h + 8);
  f.nBlockAlign = LoadLE16(h + 12);
  f.wBitsPerSample = LoadLE16(h + 14);
  f.cbSize = LoadLE16(h + 16);
  return f;
}

void WriteWaveFormatHeader(const WAVEFORMATEX& f, uint8_t out[kWaveFormatHeaderSize]) {
  StoreLE16(out, f.wFormatTag);
  StoreLE16(out + 2, f.nChannels);
  StoreLE32(out + 4, f.nSamplesPerSec);
  StoreLE32(out + 8, f.nAvgBytesPerSec);
  StoreLE16(out + 12, f.nBlockAlign);
  StoreLE16(out + 14, f.wBitsPerSample);
  StoreLE16(out + 16, f.cbSize);
}

// A field that doesn't lie wholly inside extra reads as 0.
uint16_t WaveFormatView::Extra16(size_t offset) const {
  return offset + 2 <= extra.size() ? LoadLE16(extra.data() + offset) : 0;
}

uint32_t WaveFormatView::Extra32(size_t offset) const {
  return offset + 4 <= extra.size() ? LoadLE32(extra.data() + offset) : 0;
}

WaveFormatView ParseWaveFormat(std::span<const uint8_t> bytes) {
  WaveFormatView v;
  v.header = ReadWaveFormatHeader(bytes);
  // cbSize is limited to the bytes present: 22 claimed with 10 left gives 10.
  if (bytes.size() > kWaveFormatHeaderSize)
    v.extra = bytes.subspan(kWaveFormatHeaderSize,
                            std::min<size_t>(v.header.cbSize, bytes.size() - kWaveFormatHeaderSize));
  return v;
}

}  // namespace vlm
