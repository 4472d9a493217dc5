// A title write into any bytes by the FLAC writer: either the write is
// refused and the file keeps every byte, or the file reads back with the new
// title and its old information.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "flac/flac_format.h"
#include "fuzz_support.h"
#include "common/random_access.h"

namespace {

std::vector<uint8_t> Contents(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

void RoundTrip(const uint8_t* data, size_t size, const char* extension,
               vlm::WriteOutcome (*write)(vlm::AudioState&, const vlm::FileName&),
               bool (*read)(vlm::AudioState&, const vlm::RandomAccess&)) {
  const std::string& path = vlmfuzz::ScratchFile(data, size, extension);
  vlm::AudioState before;
  read(before, vlm::MemoryAccess({data, size}));
  vlm::AudioState state;
  read(state, vlm::MemoryAccess({data, size}));
  state.infoTitle.AssignWide(u"fuzz title");
  vlm::WriteOutcome outcome = write(state, vlm::FileName{nullptr, path});
  std::vector<uint8_t> after = Contents(path);
  if (outcome.status != vlm::WriteStatus::Written) {
    if (after != std::vector<uint8_t>(data, data + size)) std::abort();  // a refused write changed the file
    return;
  }
  vlm::AudioState back;
  if (!read(back, vlm::MemoryAccess({after.data(), after.size()})) || back.infoTitle.ToUtf8() != "fuzz title" ||
      back.Samples != before.Samples || back.Frequency != before.Frequency || back.Channels != before.Channels)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RoundTrip(data, size, ".flac", vlm::WriteFlacFile, vlm::ReadFlacMetadata);
  return 0;
}
