// The Ogg Opus reader and probe on any bytes.
#include <cstddef>
#include <cstdint>

#include "opus/opus_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vlm::AudioState state;
  state.Type = TYPE_OPUS;
  const vlm::MemoryBytes bytes(data, size);
  vlm::ReadOpusMetadata(state, bytes);
  vlm::ProbeOpusFile(bytes);
  return 0;
}
