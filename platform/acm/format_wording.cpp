/*
 * Puts sample rate, bit depth and channel count into words for the converters' descriptions, as in
 * "44,100 Hz, 16 Bit, Stereo", and works out the 16-bit PCM format that compressed sources decode
 * to.
 */
#include <string>

#include "converter.h"

namespace vlm {

std::string DescribeRate(DWORD samplesPerSec) {
  std::string digits = std::to_string(samplesPerSec);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where a multiple of three digits remains: 44100 gets it at i = 2. Testing i
    // keeps 100 from starting with one.
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out + " Hz";
}

std::string DescribeChannels(WORD channels) {
  if (channels == 1) return "Mono";
  if (channels == 2) return "Stereo";
  return std::to_string(channels) + " Channels";
}

std::string DescribeLayout(DWORD samplesPerSec, WORD bitsPerSample, WORD channels) {
  std::string s = DescribeRate(samplesPerSec) + ", ";
  if (bitsPerSample) s += std::to_string(bitsPerSample) + " Bit, ";
  return s + DescribeChannels(channels);
}

std::optional<WAVEFORMATEX> Pcm16Like(const WAVEFORMATEX& source) {
  if (source.nChannels == 0 || source.nSamplesPerSec == 0) return std::nullopt;
  WAVEFORMATEX t;
  t.wFormatTag = WAVE_FORMAT_PCM;
  t.nChannels = source.nChannels;
  t.nSamplesPerSec = source.nSamplesPerSec;
  t.wBitsPerSample = 16;
  // Two bytes per sample: stereo at 44100 Hz gives 4 here and 176400 bytes per second below.
  t.nBlockAlign = (WORD)(2u * source.nChannels);
  t.nAvgBytesPerSec = source.nSamplesPerSec * t.nBlockAlign;
  t.cbSize = 0;
  return t;
}

}  // namespace vlm
