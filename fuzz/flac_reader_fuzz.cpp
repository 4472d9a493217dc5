// The FLAC reader and probe on any bytes.
#include <cstddef>
#include <cstdint>

#include "flac/flac_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vlm::AudioState state;
  state.Type = TYPE_FLAC;
  const vlm::MemoryBytes bytes(data, size);
  vlm::ReadFlacMetadata(state, bytes);
  vlm::ProbeFlacFile(bytes);
  return 0;
}
