// The MP4 reader and probe on any bytes: box tree, audio track, fragments,
// tags and both kinds of chapters.
#include <cstddef>
#include <cstdint>

#include "mp4/mp4_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vlm::AudioState state;
  state.Type = TYPE_MP4;
  const vlm::MemoryBytes bytes(data, size);
  vlm::ReadMp4Metadata(state, bytes);
  vlm::ProbeMp4File(bytes);
  return 0;
}
