// The RIFF WAVE reader, the probe and the writer on arbitrary bytes: every
// read must end cleanly, and a write must either leave the file as it was or
// give a file that reads back.
#include "fuzz_support.h"
#include "support/write_through_target.h"
#include "wave/wave_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vlm::MemoryBytes bytes(data, size);
  vlm::ProbeWAVFile(bytes);
  vlm::AudioState state;
  state.Type = TYPE_WAV;
  vlm::ReadWaveFile(state, bytes, vlm::FileName{});
  vlm::FileName name;
  name.path = vlmfuzz::ScratchFile(data, size, ".wav");
  if (!vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, name).ok()) {
    vlmfuzz::RequireUnchanged(name.path, data, size);
  } else {
    vlm::AudioState again;
    again.Type = TYPE_WAV;
    const std::vector<uint8_t> written = vlmfuzz::Contents(name.path);
    vlm::ReadWaveFile(again, vlm::MemoryBytes(written), name);
  }
  return 0;
}
