/*
 * Derives the reported audio numbers and format text from a parsed file. The first audio stream
 * supplies the format, File Properties the duration, and the Codec List or the format tag the
 * description. Later values build on earlier ones: the bitrate may be needed to estimate the
 * duration, and the duration gives the sample count.
 */
#include "audio_info.h"

#include <algorithm>
#include <climits>

#include "asf_text.h"

namespace vlm::asf {
namespace {

// Out-of-range values saturate instead of wrapping: 3000000000 becomes 2147483647 and a negative
// becomes 0.
LONG Clamp(int64_t v) { return (LONG)std::clamp<int64_t>(v, 0, INT32_MAX); }

std::u16string Trim(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == u' ' || s[b] == u'\t')) ++b;
  while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t')) --e;
  return std::u16string(s.substr(b, e - b));
}

std::u16string FormatTagName(uint16_t tag) {
  switch (tag) {
    case 0x0160:
      return u"Windows Media Audio Standard";
    case 0x0161:
      return u"Windows Media Audio 9 Standard";
    case 0x0162:
      return u"Windows Media Audio 9 Professional";
    case 0x0163:
      return u"Windows Media Audio 9 Lossless";
    case 0x0164:
      return u"Windows Media Audio Pro over S/PDIF";
    case 0x000A:
      return u"Windows Media Audio 9 Voice";
    case 0x000B:
      return u"Windows Media Audio 10 Voice";
    case 0x0001:
      return u"PCM";
    case 0x0055:
      return u"MPEG Layer-3";
    default: {
      static const char kHex[] = "0123456789ABCDEF";
      std::u16string s = u"Audio format 0x";
      // Takes four bits at a time from the top, so leading zeros stay: tag 0x0050 ends in "0050".
      for (int shift = 12; shift >= 0; shift -= 4) s.push_back((char16_t)kHex[(tag >> shift) & 0xF]);
      return s;
    }
  }
}

// Codec name and description joined by one blank, else the format tag's name.
std::u16string FormatDescription(const AsfHeader& header, uint16_t formatTag) {
  // A codec entry whose name is blank after trimming is passed over even if it has a description.
  if (const CodecListObject* codecs = header.codecList(); codecs && codecs->audioName()) {
    std::u16string name = Trim(*codecs->audioName()), description = Trim(codecs->audioDescription());
    if (!name.empty()) return description.empty() ? name : name + u" " + description;
  }
  return FormatTagName(formatTag);
}

}  // namespace

int64_t PlayMilliseconds(const FilePropertiesObject& properties) {
  // 50000000 units of 100 ns are 5000 ms; less a preroll of 3000 that leaves 2000. Capping the
  // preroll keeps the cast positive and the subtraction within 64 bits.
  int64_t ms =
      (int64_t)(properties.playDuration() / 10000) - (int64_t)std::min<uint64_t>(properties.preroll(), INT64_MAX / 2);
  return std::max<int64_t>(ms, 0);
}

AudioInfo DescribeAudio(const AsfFile& file) {
  AudioInfo info;
  info.size = Clamp((int64_t)std::min<uint64_t>(file.length, INT64_MAX));
  const AsfHeader& header = *file.header;
  const StreamPropertiesObject* stream = header.firstAudioStream();
  // Without an audio stream only the size is reported. Past this point the header must have File
  // Properties.
  if (!stream) return info;
  const WAVEFORMATEX& format = stream->audio();
  info.frequency = Clamp(format.nSamplesPerSec);
  info.channels = format.nChannels;
  info.bitsPerSample = format.wBitsPerSample;
  // Widened before multiplying, so a large byte rate cannot overflow. 16000 bytes per second give
  // 128000; a rate of 0 falls back to the stream bitrate object.
  int64_t bitrate = (int64_t)format.nAvgBytesPerSec * 8;
  if (bitrate == 0 && header.streamBitrate()) bitrate = header.streamBitrate()->BitrateOf(stream->streamNumber());
  info.bitrate = Clamp(bitrate);

  const FilePropertiesObject& properties = *header.fileProperties();
  // Stays 0 for a broadcast file with no known bitrate. With 1600000 data bytes at 128000 bits per
  // second the estimate is 100000 ms.
  int64_t ms = 0;
  if (!properties.broadcast())
    ms = PlayMilliseconds(properties);
  else if (bitrate > 0)
    // A file still being written has no valid duration: estimate from the data.
    ms = (int64_t)std::min((double)(file.length - file.headerSize) * 8000.0 / (double)bitrate, (double)INT32_MAX);
  // Clamped before the sample count is taken from it: 2000 ms at 44100 Hz make 88200 samples.
  info.duration = Clamp(ms);
  // Both factors fit 32 bits, so the product fits 64.
  info.samples = Clamp((int64_t)info.duration * (int64_t)format.nSamplesPerSec / 1000);
  info.formatString = FormatDescription(header, format.wFormatTag);
  return info;
}

}  // namespace vlm::asf
