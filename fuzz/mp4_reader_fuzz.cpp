// The MP4 reader and probe on any bytes: box tree, audio track, fragments,
// tags and both kinds of chapters.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "mp4/mp4_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vlm::AudioState state;
  state.Type = TYPE_MP4;
  vlm::ReadMp4Metadata(state, vlm::MemoryBytes(data, size));
  vlm::ProbeMp4File(vlmfuzz::ScratchFile(data, size, ".m4a"));
  return 0;
}
