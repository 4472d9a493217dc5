// The Ogg Vorbis reader and probe on any bytes.
#include <cstddef>
#include <cstdint>

#include "ogg/ogg_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vlm::MemoryBytes bytes(data, size);
  vlm::AudioState state;
  state.Type = TYPE_OGG;
  vlm::ReadOggVorbisFile(state, bytes, vlm::FileName{});
  vlm::ProbeOggVorbisFile(bytes);
  return 0;
}
