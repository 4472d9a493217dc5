/*
 * Reads the object's fixed fields, then takes the type-specific block that follows them as an
 * audio format if the stream is audio.
 */
#include "stream_properties_object.h"

namespace vlm::asf {
namespace {
constexpr uint32_t kWaveFormatHeaderSize = 16;  // up to wBitsPerSample; cbSize may be missing
}

StreamPropertiesObject::StreamPropertiesObject(const ObjectSpan& span) : AsfObject(span) {
  AsfReader r = span.body();
  AsfGuid streamType, errorCorrection;
  uint64_t timeOffset = 0;
  uint32_t typeSpecificLength = 0, errorCorrectionLength = 0, reserved = 0;
  uint16_t flags = 0;
  if (!r.ReadGuid(&streamType) || !r.ReadGuid(&errorCorrection) || !r.ReadU64(&timeOffset) ||
      !r.ReadU32(&typeSpecificLength) || !r.ReadU32(&errorCorrectionLength) || !r.ReadU16(&flags) ||
      !r.ReadU32(&reserved)) {
    MarkMalformed();
    return;
  }
  // Flags of 0x8001 give stream 1, encrypted.
  streamNumber_ = flags & 0x7F;
  encrypted_ = (flags & 0x8000) != 0;
  AsfReader format;
  if (!r.Sub(typeSpecificLength, &format)) {
    MarkMalformed();
    return;
  }
  // Another stream type or a format that is too short is not malformed; isAudio_ just stays false
  // and audio_ is not filled.
  if (streamType != kAudioMedia || typeSpecificLength < kWaveFormatHeaderSize) return;
  audio_ = ReadWaveFormatHeader({format.current(), format.remaining()});
  isAudio_ = true;
}

}  // namespace vlm::asf
