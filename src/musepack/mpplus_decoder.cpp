#include "musepack/mpplus_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/container_magic.h"
#include "vlm/fileutil.h"
#include "vlm/trace.h"

namespace vlm {
namespace {

constexpr double kSamplesPerFrame = 1152;

// The average rate of the stream in kbit/s, as 16 bits. The products are
// formed in 64 bits so that streams of 256 MiB and more do not turn negative.
int16_t AverageBitRate(uint64_t byteCount, uint32_t frames) {
  const double kbits = (double)byteCount * 8;
  const double rate = kbits / ((double)((uint64_t)frames * 1152) / 44.1);
  if (!(rate > -2147483648.0 && rate < 2147483648.0)) return 0;
  return (int16_t)(int32_t)rate;
}

// Play time in ms. The divisor is 44.1 rounded to single precision, as the
// figures hosts have always been given were computed; times a signed 32-bit
// count cannot hold are held at its top.
uint32_t PlayTime(uint32_t frames) {
  const double ms = std::trunc((double)frames * kSamplesPerFrame / (double)44.1f);
  return ms >= 2147483647.0 ? 2147483647u : (uint32_t)ms;
}

// The last 128 bytes when they form a tag.
bool ReadTrailingTag(const ByteSource& file, int64_t length, CId3Tag& tag) {
  if (length < kId3v1BlockSize) return false;
  Id3v1Block block;
  if (!file.ReadExactlyAt((uint64_t)(length - kId3v1BlockSize), block.data(), block.size())) return false;
  return tag.Parse(block.data()) == 1;
}

bool ReadHeaderBytes(const ByteSource& file, uint8_t (&bytes)[kMpcHeaderSize]) {
  return file.ReadExactlyAt(0, bytes, sizeof bytes);
}

bool IsSv8(const uint8_t (&bytes)[kMpcHeaderSize]) {
  return MagicOf(bytes) == ContainerMagic::MusepackSv8;
}

// The unmarked SV4-SV6 header is a bit pattern; a file that names another
// container in its first bytes is none, whatever its bits say.
bool NamesOtherContainer(const uint8_t (&bytes)[kMpcHeaderSize]) {
  const ContainerMagic m = MagicOf(bytes);
  return m != ContainerMagic::None && m != ContainerMagic::MusepackSv7 && m != ContainerMagic::MusepackSv8;
}

// Play time in ms of a sample count, rounded; the product is formed in 128
// bits, so that counts of 2^54 and more do not wrap.
uint32_t Sv8PlayTime(uint64_t samples, uint32_t frequency) {
  if (frequency == 0) return 0;
  const unsigned __int128 ms = ((unsigned __int128)samples * 1000 + frequency / 2) / frequency;
  return ms >= 2147483647u ? 2147483647u : (uint32_t)ms;
}

// The profile number of the encoder information in the numbering of the SV7
// header (thumb 8 ... insane 12), as an index from thumb; 6 when unknown.
int16_t Sv8ProfileIndex(const Sv8Stream& s) {
  const uint32_t number = s.profileEighths / 8;
  return s.hasEncoderInfo && number >= 8 ? (int16_t)(number - 8) : 6;
}

}  // namespace

CMpPlusDecoder::~CMpPlusDecoder() = default;

int CMpPlusDecoder::Open(const ByteSource& file) {
  const int64_t length = file.Length();
  uint8_t bytes[kMpcHeaderSize];
  if (length < 0 || !ReadHeaderBytes(file, bytes)) return -1;
  const bool isSv8 = IsSv8(bytes);
  if (!isSv8 && (NamesOtherContainer(bytes) || !IsSupportedMpcStreamHeader(bytes))) return -1;

  tag = CId3Tag(Id3v1Texts::Verbatim);
  hasId3v1 = ReadTrailingTag(file, length, tag);
  ape = apev2::FindTrailingTag(file);
  sv8.reset();
  if (isSv8) return ReadSv8FileInfo(file, length);
  MpcStreamHeader header = DecodeMpcStreamHeader(bytes);
  header.fileLength = length;
  ReadSv7FileInfo(header);
  return 0;
}

void CMpPlusDecoder::ReadSv7FileInfo(const MpcStreamHeader& header) {
  streamVersion = header.streamVersion;
  frames = header.frames;
  bitRate = (int16_t)header.bitRateField;
  int64_t streamBytes = header.fileLength - (hasId3v1 && header.fileLength >= kId3v1BlockSize ? kId3v1BlockSize : 0);
  byteCount = (uint64_t)std::max<int64_t>(streamBytes, 0);

  isVbr = 0;
  if (bitRate < 1 && frames != 0) {
    VLM_TRACE("musepack: the SV7 header gives no bitrate; the average of %u frames is taken", (unsigned)frames);
    bitRate = AverageBitRate(byteCount, frames);
    isVbr = 1;
  }
  duration = PlayTime(frames);
  profile = header.profile;
}

int CMpPlusDecoder::ReadSv8FileInfo(const ByteSource& file, int64_t length) {
  // The stream ends where its trailing tags begin.
  uint64_t streamEnd = (uint64_t)length;
  if (ape) streamEnd = ape->start;
  else if (hasId3v1) streamEnd -= kId3v1BlockSize;
  sv8 = ReadSv8Stream(file, streamEnd);
  if (!sv8) {
    VLM_TRACE("musepack: \"MPCK\" without a whole stream header packet before %llu; not read as Musepack",
              (unsigned long long)streamEnd);
    return -1;
  }
  // Decoders play such a stream all the same, so it is read; the trace says
  // why its figures may be wrong.
  if (!sv8->headerCrcMatches)
    VLM_TRACE("musepack: the SV8 stream header's CRC does not match its payload; read as it stands");
  streamVersion = sv8->streamVersion;
  samples = sv8->sampleCount > sv8->beginSilence ? sv8->sampleCount - sv8->beginSilence : 0;
  frames = 0;
  byteCount = streamEnd;
  duration = Sv8PlayTime(samples, sv8->frequency);
  // kbit/s: bits per millisecond, truncated as the SV7 average is.
  bitRate = duration != 0 ? (int16_t)std::min<uint64_t>(sv8->AudioBytes() * 8 / duration, 32767) : 0;
  isVbr = duration != 0 ? 1 : 0;
  profile = Sv8ProfileIndex(*sv8);
  return 0;
}

}  // namespace vlm
