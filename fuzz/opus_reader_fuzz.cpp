// The Ogg Opus reader and probe on any bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "opus/opus_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vlm::AudioState state;
  state.Type = TYPE_OPUS;
  vlm::ReadOpusMetadata(state, vlm::MemoryAccess({data, size}));
  vlm::ProbeOpusFile(vlmfuzz::ScratchFile(data, size, ".opus"));
  return 0;
}
