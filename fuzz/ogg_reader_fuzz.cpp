// The Ogg Vorbis reader and probe on any bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "ogg/ogg_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = vlmfuzz::ScratchFile(data, size, ".ogg");
  vlm::AudioState state;
  state.Type = TYPE_OGG;
  vlm::ReadOggVorbisFile(state, vlm::FileName{nullptr, path});
  vlm::ProbeOggVorbisFile(path);
  return 0;
}
