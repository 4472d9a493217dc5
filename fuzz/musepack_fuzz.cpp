// The Musepack header and tag reader, the probe and the tag writer on
// arbitrary bytes.
#include "fuzz_support.h"
#include "support/write_through_target.h"
#include "musepack/musepack_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = vlmfuzz::ScratchFile(data, size, ".mpc");
  vlm::FileName name;
  name.path = path;
  vlm::AudioState state;
  state.Type = TYPE_MPC;
  const vlm::MemoryBytes bytes(data, size);
  vlm::ProbeMPCFile(bytes);
  vlm::ReadMusepackFile(state, bytes, name);
  vlmtest::WriteThroughTarget(vlm::WriteMusepackFile, state, name);
  return 0;
}
