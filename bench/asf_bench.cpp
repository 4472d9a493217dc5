// WMA metadata: opening a file (the header only, whatever the length), and
// saving a changed title into a long file against copying it: a save copies
// the audio once, so it should cost about one copy.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "class_factory.h"
#include "vlm/codepage.h"
#include "vlmsonometa2/wma_metadata.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(__FILE__).parent_path() / "../tests/fixtures/wmameta/tagged.wma";

// The fixture with megabytes of trailing data (kept like index objects).
std::string MakeLongFile(int megabytes) {
  std::string path = fs::temp_directory_path() /
                     ("vlm-asf-bench-" + std::to_string(getpid()) + "-" + std::to_string(megabytes) + ".wma");
  std::ifstream in(kFixture, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bytes.append((size_t)megabytes << 20, '\x5A');
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), (std::streamsize)bytes.size());
  return path;
}

vlm::ComPtr<IWmaMetadata> NewMetadata() {
  vlm::ComPtr<IWmaMetadata> m;
  vlm::asf::FactoryFor(CLSID_WmaMetadata)->CreateInstance(nullptr, IID_IWmaMetadata, m.outVoid());
  return m;
}

vlm::Bstr Wide(const std::string& s) { return vlm::Bstr(vlm::Utf8ToWide(s).value_or(u"")); }

void BM_Open(benchmark::State& state) {
  std::string path = MakeLongFile((int)state.range(0));
  auto m = NewMetadata();
  vlm::Bstr name = Wide(path);
  for (auto _ : state) benchmark::DoNotOptimize(m->OpenFile(name.get()));
  fs::remove(path);
}
BENCHMARK(BM_Open)->Arg(0)->Arg(64);

void BM_SaveTitle(benchmark::State& state) {
  std::string path = MakeLongFile((int)state.range(0));
  auto m = NewMetadata();
  vlm::Bstr name = Wide(path), a = Wide("Title A"), b = Wide("Title B");
  bool flip = false;
  for (auto _ : state) {
    m->put_Title((flip = !flip) ? a.get() : b.get());
    benchmark::DoNotOptimize(m->SaveFile(name.get()));
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)fs::file_size(path));
  fs::remove(path);
}
BENCHMARK(BM_SaveTitle)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_CopyFile(benchmark::State& state) {
  std::string path = MakeLongFile((int)state.range(0)), copy = path + ".copy";
  for (auto _ : state) {
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    // A save reaches the disk before its rename; so must the copy.
    ::sync();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)fs::file_size(path));
  fs::remove(path);
  fs::remove(copy);
}
BENCHMARK(BM_CopyFile)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
