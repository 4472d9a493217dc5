// The RIFF WAVE reader, the probe and the writer on arbitrary bytes: every
// read must end cleanly, and a write must either leave the file as it was or
// give a file that reads back.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "support/write_through_target.h"
#include "wave/wave_format.h"

namespace {
std::vector<uint8_t> Contents(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = vlmfuzz::ScratchFile(data, size, ".wav");
  vlm::FileName name;
  name.path = path;
  vlm::ProbeWAVFile(path);
  vlm::AudioState state;
  state.Type = TYPE_WAV;
  vlm::ReadWaveFile(state, name);
  if (!vlmtest::WriteThroughTarget(vlm::WriteWaveFile, state, name).ok()) {
    std::vector<uint8_t> after = Contents(path);
    if (after.size() != size || (size && std::memcmp(after.data(), data, size) != 0)) __builtin_trap();
  } else {
    vlm::AudioState again;
    again.Type = TYPE_WAV;
    vlm::ReadWaveFile(again, name);
  }
  return 0;
}
