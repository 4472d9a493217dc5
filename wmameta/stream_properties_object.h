// Stream Properties: a stream's type and number and, for audio, the
// WAVEFORMATEX of its codec. Carried along unchanged.
#pragma once
#include "asf_object.h"
#include "vlm/waveformat.h"

namespace vlm::asf {

class StreamPropertiesObject final : public AsfObject {
 public:
  explicit StreamPropertiesObject(const ObjectSpan& span);

  bool isAudio() const { return isAudio_; }
  bool encrypted() const { return encrypted_; }
  uint16_t streamNumber() const { return streamNumber_; }
  const WAVEFORMATEX& audio() const { return audio_; }

 private:
  bool isAudio_ = false;
  bool encrypted_ = false;
  uint16_t streamNumber_ = 0;
  WAVEFORMATEX audio_;
};

}  // namespace vlm::asf
