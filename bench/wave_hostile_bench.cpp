// Reading RIFF WAVE files made to cost as much as possible, at full size:
// each read must take well under a second and 64 MB. `peak_MiB` is the
// largest resident size of a fresh process that made one read of the file.
//
//   wave_hostile_bench        (build with -DVLM_BUILD_BENCH=ON)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <filesystem>
#include <functional>
#include <string>

#include "support/file_on_disk.h"
#include "support/write_on_target.h"
#include "wave/hostile_wave_files.h"
#include "wave/wave_format.h"

namespace {

// Held in 64 bits, so that 3 * kGiB + 3 * kGiB / 4 does not wrap: it gives 4026531840, still below
// the 4294967296 where a 32-bit RIFF size ends.
constexpr uint64_t kGiB = 1ull << 30;

// Builds the file only when its path is free, so later runs reuse what an earlier one left. After
// a change to a recipe, delete the old file or give it a new name, or the old bytes are measured.
std::string Made(const std::string& name, const std::function<void(const std::string&)>& make) {
  std::string path = (std::filesystem::temp_directory_path() / ("vlm-hostile-" + name + ".wav")).string();
  if (!std::filesystem::exists(path)) make(path);
  return path;
}

// The timed loop and the child process both come through here, so the time and the peak describe
// the same work.
void ReadOnce(const std::string& path, bool write) {
  vlm::FileName name;
  name.path = path;
  vlm::AudioState state;
  state.Type = TYPE_WAV;
  vlm::ReadWaveFile(state, vlmtest::FileOnDisk(name.path), name);
  // A host listing every cue.
  for (int32_t i = 1; i <= state.cues.count(); ++i) state.cues.SetCurrent(i);
  // The edit goes to the file at this path, which stays for later runs; the case that writes
  // therefore has a file of its own, though its recipe is that of BM_SparseInam.
  if (write) {
    state.infoArtist.AssignWide(u"Another artist");
    vlmtest::WriteOnTarget(name.path, [&](vlm::WriteTarget& target) { return vlm::WriteWaveFile(state, name, target); });
  }
}

// The resident peak (VmHWM) of a fresh process doing one read: a forked
// child would count the pages of this one.
double ChildPeakMiB(const std::string& path, bool write) {
  // Resolved here and not in the command, where /proc/self would name the shell or a program it
  // starts.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string command = "'" + self + "' " + (write ? "--write-once '" : "--read-once '") + path + "'";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  // Stays negative when the child prints no number, so a peak below zero means no measurement. A
  // child that prints 65536 gives 64 MiB.
  double kib = -1;
  if (fscanf(p, "%lf", &kib) != 1) kib = -1;
  pclose(p);
  return kib / 1024.0;
}

// Prints this process's resident peak in KiB.
void PrintPeak() {
  FILE* f = fopen("/proc/self/status", "r");
  char line[256];
  // If the status file cannot be opened nothing is printed, which the parent takes as a failed
  // measurement. strtol skips the padding before the number and stops at the unit after it.
  while (f && fgets(line, sizeof line, f))
    if (strncmp(line, "VmHWM:", 6) == 0) printf("%ld\n", strtol(line + 6, nullptr, 10));
  if (f) fclose(f);
}

// The path is ready before the loop starts, so making a file is never timed. The child runs after
// the loop, outside the timing, and with `write` set it edits the file once more.
void Run(benchmark::State& run, const std::string& path, bool write = false) {
  for (auto _ : run) ReadOnce(path, write);
  run.counters["peak_MiB"] = ChildPeakMiB(path, write);
}

void BM_MillionCues(benchmark::State& run) {
  Run(run, Made("cues", [](const std::string& p) { hostile::ManyCues(p, 1000000); }));
}
void BM_LabelsNamingTheLastCue(benchmark::State& run) {
  Run(run, Made("labels", [](const std::string& p) { hostile::LabelsNamingTheLastCue(p, 80000, 80000); }));
}
void BM_EmptyChunks100MB(benchmark::State& run) {
  Run(run, Made("empty", [](const std::string& p) { hostile::EmptyChunks(p, 100u << 20, false); }));
}
void BM_ZeroSizeChunks100MB(benchmark::State& run) {
  Run(run, Made("zero-size", [](const std::string& p) { hostile::ZeroSizeChunks(p, 100u << 20); }));
}
void BM_SparseEmptyChunks(benchmark::State& run) {
  Run(run, Made("sparse", [](const std::string& p) { hostile::EmptyChunks(p, 3 * kGiB + 3 * kGiB / 4, true); }));
}
void BM_SparseInam(benchmark::State& run) {
  Run(run, Made("inam", [](const std::string& p) { hostile::SparseText(p, 3 * kGiB + 3 * kGiB / 4); }));
}
void BM_SparseInamThenWrite(benchmark::State& run) {
  Run(run, Made("inam-write", [](const std::string& p) { hostile::SparseText(p, 3 * kGiB + 3 * kGiB / 4); }), true);
}
void BM_SparseCueChunk(benchmark::State& run) {
  Run(run, Made("cue-chunk", [](const std::string& p) { hostile::SparseCues(p, kGiB, 0); }));
}
BENCHMARK(BM_MillionCues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelsNamingTheLastCue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyChunks100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZeroSizeChunks100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseEmptyChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseInam)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseInamThenWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseCueChunk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Handled before the benchmark library is initialised, so that the peak printed is that of one
  // read, with no benchmark run in the process.
  if (argc == 3 && (std::string(argv[1]) == "--read-once" || std::string(argv[1]) == "--write-once")) {
    ReadOnce(argv[2], std::string(argv[1]) == "--write-once");
    PrintPeak();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
