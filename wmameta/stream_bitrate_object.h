// Stream Bitrate Properties: the average bit rate of each stream. Carried
// along unchanged; read as a fallback for the audio bit rate.
#pragma once
#include <vector>

#include "asf_object.h"

namespace vlm::asf {

class StreamBitrateObject final : public AsfObject {
 public:
  explicit StreamBitrateObject(const ObjectSpan& span);

  // Bits per second of the stream, 0 when it has no record.
  uint32_t BitrateOf(uint16_t streamNumber) const;

 private:
  struct Record {
    uint16_t stream;
    uint32_t bitrate;
  };
  std::vector<Record> records_;
};

}  // namespace vlm::asf
