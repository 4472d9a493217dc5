// Stream Properties: a stream's type and number and, for audio, the
// WAVEFORMATEX of its codec. Carried along unchanged.
#pragma once
#include "asf_object.h"

namespace vlm::asf {

struct AudioFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

class StreamPropertiesObject final : public AsfObject {
 public:
  explicit StreamPropertiesObject(const ObjectSpan& span);

  bool isAudio() const { return isAudio_; }
  bool encrypted() const { return encrypted_; }
  uint16_t streamNumber() const { return streamNumber_; }
  const AudioFormat& audio() const { return audio_; }

 private:
  bool isAudio_ = false;
  bool encrypted_ = false;
  uint16_t streamNumber_ = 0;
  AudioFormat audio_;
};

}  // namespace vlm::asf
