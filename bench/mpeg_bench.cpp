// MPEG audio costs against their floors: the frame walk against reading the
// file once, fast analysis at growing lengths, the ID3v2 rewrite against a
// plain copy, and the ID3v1 patch. Files are synthetic constant-rate streams
// of MPEG-1 layer III frames, made once per length in the temporary directory.
//
//   mpeg_bench [--benchmark_filter=...]     (build with -DVLM_BUILD_BENCH=ON)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "mpeg/mp3_info.h"

namespace {

constexpr int64_t kMinute = 60LL * 44100 / 1152 * 417;  // bytes of one minute at 128 kbit/s

// A stream of `bytes` bytes of 417-byte frames (FF FB 90 64), made once.
const std::string& StreamFile(int64_t bytes) {
  static std::map<int64_t, std::string> made;
  auto it = made.find(bytes);
  if (it != made.end()) return it->second;
  std::string path = (std::filesystem::temp_directory_path() / ("vlm-mpeg-bench-" + std::to_string(bytes) + ".mp3")).string();
  std::vector<uint8_t> frame(417, 0);
  frame[0] = 0xFF, frame[1] = 0xFB, frame[2] = 0x90, frame[3] = 0x64;
  std::vector<uint8_t> chunk;
  for (int i = 0; i < 2500; ++i) chunk.insert(chunk.end(), frame.begin(), frame.end());
  FILE* f = std::fopen(path.c_str(), "wb");
  for (int64_t left = bytes; left > 0;) {
    size_t n = (size_t)std::min<int64_t>(left, (int64_t)chunk.size());
    std::fwrite(chunk.data(), 1, n, f);
    left -= (int64_t)n;
  }
  std::fclose(f);
  return made.emplace(bytes, path).first->second;
}

int64_t ReadOnce(const std::string& path) {
  static std::vector<char> buffer(1 << 17);
  int fd = ::open(path.c_str(), O_RDONLY);
  int64_t total = 0;
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += n;
  ::close(fd);
  return total;
}

void SetBytes(benchmark::State& state, int64_t bytes) {
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["MB"] = (double)bytes / 1e6;
}

// The floor of the walk: what `cat file > /dev/null` does.
void BM_ReadFileOnce(benchmark::State& state) {
  const std::string& path = StreamFile(state.range(0) * kMinute);
  for (auto _ : state) benchmark::DoNotOptimize(ReadOnce(path));
  SetBytes(state, state.range(0) * kMinute);
}

void BM_AnalyseWithWalk(benchmark::State& state) {
  const std::string& path = StreamFile(state.range(0) * kMinute);
  for (auto _ : state) {
    vlm::CMp3Info info;
    benchmark::DoNotOptimize(info.Analyse(path, 1, false));
  }
  SetBytes(state, state.range(0) * kMinute);
}

// Should stay flat as the file grows.
void BM_AnalyseFast(benchmark::State& state) {
  const std::string& path = StreamFile(state.range(0) * kMinute);
  for (auto _ : state) {
    vlm::CMp3Info info;
    benchmark::DoNotOptimize(info.Analyse(path, 1, true));
  }
  state.counters["MB"] = (double)(state.range(0) * kMinute) / 1e6;
}

// The floor of the rewrite: a plain copy beside the original, as `cp` does.
void BM_CopyFile(benchmark::State& state) {
  const std::string& path = StreamFile(state.range(0) * kMinute);
  std::string copy = path + ".copy";
  for (auto _ : state) {
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove(copy);
  SetBytes(state, state.range(0) * kMinute);
}

// Writes a title into a scratch copy of the stream, again and again.
void WriteTitle(benchmark::State& state, int (*write)(vlm::CMp3Info&, const std::string&, const vlm::Mp3TagValues&)) {
  const std::string& original = StreamFile(state.range(0) * kMinute);
  std::string path = original + ".scratch";
  std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
  vlm::Mp3TagValues values;
  values.title = u"Benchmark";
  for (auto _ : state) {
    vlm::CMp3Info info;
    benchmark::DoNotOptimize(write(info, path, values));
  }
  std::filesystem::remove(path);
  state.counters["MB"] = (double)(state.range(0) * kMinute) / 1e6;
}

void BM_WriteId3v2(benchmark::State& state) {
  WriteTitle(state, [](vlm::CMp3Info& info, const std::string& path, const vlm::Mp3TagValues& values) {
    info.WriteId3v2(path, values);
    return 0;
  });
  SetBytes(state, state.range(0) * kMinute);
}

// Should not depend on the file's length.
void BM_WriteId3v1(benchmark::State& state) {
  WriteTitle(state, [](vlm::CMp3Info& info, const std::string& path, const vlm::Mp3TagValues& values) {
    return info.WriteId3v1(path, values);
  });
}

}  // namespace

BENCHMARK(BM_ReadFileOnce)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseWithWalk)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseFast)->Arg(1)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyFile)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteId3v2)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteId3v1)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
