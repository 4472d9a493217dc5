// The FLAC reader and probe on any bytes.
#include <cstddef>
#include <cstdint>

#include "flac/flac_format.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vlm::AudioState state;
  state.Type = TYPE_FLAC;
  vlm::ReadFlacMetadata(state, vlm::MemoryAccess({data, size}));
  vlm::ProbeFlacFile(vlmfuzz::ScratchFile(data, size, ".flac"));
  return 0;
}
