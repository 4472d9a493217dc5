// What a host pays before its first answer: the first object created through
// the registry (reading the registry, loading the component's module), and
// that object's first read of a small file. Each iteration runs in a new
// process (this program started again), so every one is a first time; the
// parent never touches the registry or a module. Run with VLM_REGISTRY naming a registry where the
// component is registered (the build's registry.reg after `make register`).
// Beside them, the whole command on that file (`sonometa2 info`, from its
// exec to its exit) and the start of a process that does nothing, the floor.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vlm/bstr.h"
#include "vlm/objects.h"
#include "vlmsonometa2/sonometa2.h"

namespace {

using Clock = std::chrono::steady_clock;

ISonometa2* CreateByProgId() {
  CLSID clsid;
  void* p = nullptr;
  if (FAILED(CLSIDFromProgID(VLMSONOMETA2_PROGID_INDEPENDENT, &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ISonometa2, &p)))
    return nullptr;
  return static_cast<ISonometa2*>(p);
}

// A 0.1 s mono PCM WAVE file in the temporary directory.
std::string SmallWave() {
  static const std::string path = [] {
    std::string p = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/vlm-startup-bench.wav";
    const uint32_t rate = 8000, bytes = 1600;
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0};
    auto le32 = [&](int at, uint32_t v) {
      for (int i = 0; i < 4; ++i) h[at + i] = (uint8_t)(v >> (8 * i));
    };
    le32(4, 36 + bytes);
    le32(24, rate);
    le32(28, rate * 2);
    h[32] = 2;
    h[34] = 16;
    h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
    le32(40, bytes);
    FILE* f = std::fopen(p.c_str(), "wb");
    if (f) {
      std::fwrite(h, 1, sizeof h, f);
      for (uint32_t i = 0; i < bytes; ++i) std::fputc(0, f);
      std::fclose(f);
    }
    return p;
  }();
  return path;
}

double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// The wall and CPU seconds the child's work took; negative when it failed.
// On a busy machine the CPU time is the steadier of the two.
struct Taken {
  double wall = -1, cpu = -1;
};

// The work of one child, by name; what it took goes to standard output.
bool RunChildWork(const std::string& name);

Taken InAFreshProcess(const char* work) {
  Taken taken;
  std::string command = "'/proc/" + std::to_string(::getpid()) + "/exe' --startup-child=" + work;
  FILE* child = ::popen(command.c_str(), "r");
  if (!child) return taken;
  if (std::fscanf(child, "%lf %lf", &taken.wall, &taken.cpu) != 2) taken = Taken();
  if (::pclose(child) != 0) taken = Taken();
  return taken;
}

void Measure(benchmark::State& state, const char* work) {
  double cpu = 0;
  for (auto _ : state) {
    Taken taken = InAFreshProcess(work);
    if (taken.wall < 0) {
      state.SkipWithError("the component is not registered (set VLM_REGISTRY)");
      return;
    }
    state.SetIterationTime(taken.wall);
    cpu += taken.cpu;
  }
  state.counters["cpu_us"] = benchmark::Counter(cpu * 1e6, benchmark::Counter::kAvgIterations);
}

bool CreateFirstObject() {
  ISonometa2* object = CreateByProgId();
  if (object) object->Release();
  return object != nullptr;
}

bool CreateAndReadSmallFile() {
  std::string wave = SmallWave();
  std::u16string wide(wave.begin(), wave.end());
  Clock::time_point start = Clock::now();
  double cpu = CpuSeconds();
  ISonometa2* object = CreateByProgId();
  if (!object) return false;
  BSTR name = SysAllocStringLen(wide.data(), (UINT)wide.size());
  HRESULT hr = object->GetAudioInformation(name);
  SysFreeString(name);
  object->Release();
  std::printf("%.9f %.9f\n", std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds() - cpu);
  return SUCCEEDED(hr);
}

bool RunChildWork(const std::string& name) {
  if (name == "read") return CreateAndReadSmallFile();
  Clock::time_point start = Clock::now();
  double cpu = CpuSeconds();
  if (!CreateFirstObject()) return false;
  std::printf("%.9f %.9f\n", std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds() - cpu);
  return true;
}

void FirstObjectThroughTheRegistry(benchmark::State& state) { Measure(state, "create"); }
BENCHMARK(FirstObjectThroughTheRegistry)->UseManualTime()->Unit(benchmark::kMicrosecond);

void FirstObjectAndItsFirstRead(benchmark::State& state) {
  SmallWave();
  Measure(state, "read");
}
BENCHMARK(FirstObjectAndItsFirstRead)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The wall and CPU seconds of one run of `argv` from its exec to its exit,
// its output thrown away; negative when it could not run or failed.
Taken Spawned(const std::vector<std::string>& words) {
  Taken taken;
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  Clock::time_point start = Clock::now();
  pid_t pid = 0;
  int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return taken;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return taken;
  taken.wall = std::chrono::duration<double>(Clock::now() - start).count();
  taken.cpu = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return taken;
}

void MeasureSpawned(benchmark::State& state, const std::vector<std::string>& words) {
  double cpu = 0;
  for (auto _ : state) {
    Taken taken = Spawned(words);
    if (taken.wall < 0) {
      state.SkipWithError(("cannot run " + words[0]).c_str());
      return;
    }
    state.SetIterationTime(taken.wall);
    cpu += taken.cpu;
  }
  state.counters["cpu_us"] = benchmark::Counter(cpu * 1e6, benchmark::Counter::kAvgIterations);
}

// The command beside this program (both are built into the same folder).
std::string Command() {
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? (size_t)n : 0);
  return path.substr(0, path.find_last_of('/') + 1) + "sonometa2";
}

void ProcessThatDoesNothing(benchmark::State& state) { MeasureSpawned(state, {"/bin/true"}); }
BENCHMARK(ProcessThatDoesNothing)->UseManualTime()->Unit(benchmark::kMicrosecond);

void CommandInfoOfASmallFile(benchmark::State& state) { MeasureSpawned(state, {Command(), "info", SmallWave()}); }
BENCHMARK(CommandInfoOfASmallFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const std::string child = "--startup-child=";
  if (argc == 2 && std::string(argv[1]).rfind(child, 0) == 0) return RunChildWork(argv[1] + child.size()) ? 0 : 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
