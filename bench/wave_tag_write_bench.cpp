// Writing tags and cues into RIFF WAVE files of 1 MB and 1 GB: the writer
// touches only what follows the data chunk, so both cost the same. The files
// are sparse (the audio is never read, so its bytes do not matter), made
// once in the temporary directory.
//
//   wave_tag_write_bench        (build with -DVLM_BUILD_BENCH=ON)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "vlm/endian.h"
#include "support/write_on_target.h"
#include "wave/wave_format.h"

namespace {

// A PCM file whose data chunk holds `dataBytes` bytes, made once.
const std::string& WaveFile(uint32_t dataBytes) {
  static std::map<uint32_t, std::string> made;
  auto it = made.find(dataBytes);
  if (it != made.end()) return it->second;
  std::string path =
      (std::filesystem::temp_directory_path() / ("vlm-wave-bench-" + std::to_string(dataBytes) + ".wav")).string();
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                   1,   0,   2,   0,   0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0, 'd', 'a', 't', 'a'};
  vlm::StoreLE32(h + 4, 36 + dataBytes);
  vlm::StoreLE32(h + 40, dataBytes);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::pwrite(fd, h, sizeof h, 0) != (ssize_t)sizeof h || ::ftruncate(fd, 44 + (off_t)dataBytes) != 0)
    std::abort();
  ::close(fd);
  return made.emplace(dataBytes, path).first->second;
}

void BM_WriteTags(benchmark::State& run) {
  vlm::FileName name;
  name.path = WaveFile((uint32_t)run.range(0));
  vlm::AudioState state;
  state.infoArtist.AssignWide(u"An artist");
  state.infoTitle.AssignWide(u"A title");
  state.infoYear = 2024;
  for (uint32_t p : {1000u, 2000u, 3000u}) {
    vlm::CueValues v;
    v.position = p;
    v.label = u"cue";
    v.labelLength = 3;
    state.cues.InsertAfterCurrent(v);
  }
  for (auto _ : run) {
    auto write = [&](vlm::WriteTarget& target) { return vlm::WriteWaveFile(state, name, target); };
    if (!vlmtest::WriteOnTarget(name.path, write).ok()) run.SkipWithError("the write failed");
  }
  run.SetLabel(std::to_string(run.range(0) >> 20) + " MB of audio");
}
BENCHMARK(BM_WriteTags)->Arg(1 << 20)->Arg(1 << 30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
