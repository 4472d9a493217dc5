// Ogg Vorbis: changing the comments of a 1-minute and a 60-minute file,
// when they fit the header pages (in place, flat in length) and when they
// add pages (a new file), against copying the file with cp; the peak memory
// of each; reading the information (which must not depend on the length:
// nothing is decoded); and reading files built to be slow.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/file_on_disk.h"
#include "support/write_on_target.h"
#include "ogg/comment_edit.h"
#include "ogg/ogg_format.h"
#include "ogg/vorbis_stream_maker.h"

namespace {

// A stream of the given length: ten encoded seconds repeated, with the
// granule positions counted from the block sizes.
std::string MakeLongFile(int minutes) {
  static std::map<int, std::string> made;
  auto found = made.find(minutes);
  if (found != made.end()) return found->second;
  vlmtest::StreamOptions o;
  o.samples = 44100 * 10;
  o.comments = {"TITLE=bench", "ARTIST=someone", "REPLAYGAIN_TRACK_GAIN=-1.00 dB"};
  vlmtest::VorbisPackets base = vlmtest::EncodeVorbis(o);

  vorbis_info vi;
  vorbis_comment vc;
  vorbis_info_init(&vi);
  vorbis_comment_init(&vc);
  for (vlmtest::VorbisPacket* h : {&base.identification, &base.comment, &base.setup}) {
    ogg_packet op{};
    op.packet = h->bytes.data();
    op.bytes = (long)h->bytes.size();
    op.b_o_s = h == &base.identification;
    vorbis_synthesis_headerin(&vi, &vc, &op);
  }
  size_t repeats = (size_t)minutes * 6, index = 0;
  long previous = 0;
  int64_t granule = 0;
  auto next = [&](vlmtest::VorbisPacket& p) {
    if (index >= repeats * base.audio.size()) return false;
    p.bytes = base.audio[index++ % base.audio.size()].bytes;
    ogg_packet op{};
    op.packet = p.bytes.data();
    op.bytes = (long)p.bytes.size();
    long current = vorbis_packet_blocksize(&vi, &op);
    if (previous) granule += (previous + current) / 4;
    previous = current;
    p.granule = granule;
    return true;
  };
  std::string path = std::filesystem::temp_directory_path() / ("vlm-ogg-bench-" + std::to_string(getpid()) + "-" +
                                                                 std::to_string(minutes) + ".ogg");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  vlmtest::PackVorbis(base, next, 0x600d, 0,
                      [&](const uint8_t* d, size_t n) { out.write(reinterpret_cast<const char*>(d), (long)n); });
  out.close();
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  made[minutes] = path;
  return path;
}

// The process's peak resident size since the last reset, in kilobytes.
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A private copy of the long file for writing, padded by one write first so
// that changes which fit are written in place.
std::string WritableCopy(int minutes, const char* name) {
  std::string path = MakeLongFile(minutes) + "." + name;
  std::filesystem::copy_file(MakeLongFile(minutes), path, std::filesystem::copy_options::overwrite_existing);
  vlm::AudioState tags;
  tags.infoTitle.AssignWide(u"padding for the next time");
  vlmtest::WriteOnTarget(path, [&](vlm::WriteTarget& target) {
    return vlm::WriteOggVorbisFile(tags, vlm::FileName{nullptr, path}, target);
  });
  return path;
}

// Each write changes the title, so none finds the file already as wanted.
// Argument 1: 0 for titles that fit the header pages (written in place);
// 1 for a title of 100 KB, which needs more pages: the file is put back
// before each write (not timed), so every write grows the header pages.
void BM_RewriteComments(benchmark::State& state) {
  bool grows = state.range(1) != 0;
  std::string path = WritableCopy((int)state.range(0), grows ? "grow" : "fit");
  std::string original = path + ".original";
  if (grows) std::filesystem::copy_file(path, original, std::filesystem::copy_options::overwrite_existing);
  long baseline = 0, peak = 0;
  int n = 0;
  for (auto _ : state) {
    if (grows) {
      state.PauseTiming();
      std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
      // On the disk before the timed write, whose flush would otherwise wait for it too.
      std::system(("sync '" + path + "'").c_str());
      state.ResumeTiming();
    }
    vlm::AudioState tags;
    std::u16string title = u"a new title " + std::u16string(1, (char16_t)(u'a' + n++ % 26));
    if (grows) title += std::u16string(100000, u'x');
    tags.infoTitle.AssignWide(title);
    ResetPeak();
    baseline = PeakKilobytes();
    if (!vlmtest::WriteOnTarget(path, [&](vlm::WriteTarget& target) {
    return vlm::WriteOggVorbisFile(tags, vlm::FileName{nullptr, path}, target);
  }).ok()) state.SkipWithError("write failed");
    peak = PeakKilobytes();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(path));
  state.counters["peak_growth_kB"] = (double)(peak - baseline);
  state.counters["peak_kB"] = (double)peak;
  std::filesystem::remove(path);
  if (grows) std::filesystem::remove(original);
}
BENCHMARK(BM_RewriteComments)
    ->Args({1, 0})->Args({60, 0})->Args({1, 1})->Args({60, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The same work without the file system: what parsing and paging cost.
void BM_RewriteInMemory(benchmark::State& state) {
  std::string path = MakeLongFile((int)state.range(0));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Discard final : vlm::ByteSink {
    bool Write(const void*, size_t) override { return true; }
  } sink;
  for (auto _ : state) {
    vlm::MemorySource source(bytes.data(), bytes.size());
    if (vlm::RewriteComments(source, sink, {"Title=a new title"}) != 1) state.SkipWithError("rewrite failed");
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes.size());
}
BENCHMARK(BM_RewriteInMemory)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();

// cp alone to a name that does not exist yet (its removal is not timed),
// and cp followed by flushing the copy to the disk as a rewrite does before
// it replaces the original (second argument 1).
void BM_CopyWithCp(benchmark::State& state) {
  std::string path = MakeLongFile((int)state.range(0));
  std::string copy = path + ".copy";
  std::string command = "cp '" + path + "' '" + copy + "'";
  if (state.range(1)) command += " && sync '" + copy + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    state.PauseTiming();
    std::filesystem::remove(copy);
    state.ResumeTiming();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(path));
}
BENCHMARK(BM_CopyWithCp)->Args({1, 0})->Args({60, 0})->Args({60, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadInformation(benchmark::State& state) {
  std::string path = MakeLongFile((int)state.range(0));
  for (auto _ : state) {
    vlm::AudioState s;
    s.Type = TYPE_OGG;
    vlm::ReadOggVorbisFile(s, vlmtest::FileOnDisk(path), vlm::FileName{nullptr, path});
    if (s.Samples <= 0) state.SkipWithError("not read");
  }
}
BENCHMARK(BM_ReadInformation)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);

// The same figures through vorbisfile's open, which the reader used before.
size_t StdioRead(void* data, size_t size, size_t count, void* file) {
  return std::fread(data, size, count, static_cast<FILE*>(file));
}
int StdioSeek(void* file, ogg_int64_t offset, int whence) {
  return ::fseeko(static_cast<FILE*>(file), (off_t)offset, whence);
}
long StdioTell(void* file) { return (long)::ftello(static_cast<FILE*>(file)); }

void BM_ReadWithVorbisfile(benchmark::State& state) {
  std::string path = MakeLongFile((int)state.range(0));
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "rb");
    OggVorbis_File vf;
    if (!file || ov_open_callbacks(file, &vf, nullptr, 0, ov_callbacks{StdioRead, StdioSeek, nullptr, StdioTell}) != 0) {
      state.SkipWithError("not opened");
      if (file) std::fclose(file);
      break;
    }
    benchmark::DoNotOptimize(ov_pcm_total(&vf, -1));
    ov_clear(&vf);
    std::fclose(file);
  }
}
BENCHMARK(BM_ReadWithVorbisfile)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);

// Files built to be slow to read (see tests/ogg/ogg_hostile_test.cpp): a
// short stream, then a long tail that holds no page. Goal: each under 1 s
// and 64 MB.
std::string MakeHostileFile(const std::string& name, const std::string& pattern, uint64_t length) {
  std::string path = std::filesystem::temp_directory_path() / ("vlm-ogg-hostile-" + std::to_string(getpid()) + name);
  std::filesystem::copy_file(MakeLongFile(1), path, std::filesystem::copy_options::overwrite_existing);
  if (pattern.empty()) {
    std::filesystem::resize_file(path, std::filesystem::file_size(path) + length);
    return path;
  }
  std::ofstream out(path, std::ios::binary | std::ios::app);
  std::string block;
  while (block.size() < (1u << 20)) block += pattern;
  for (uint64_t done = 0; done < length; done += block.size()) out.write(block.data(), (long)block.size());
  return path;
}

void BM_ReadHostile(benchmark::State& state) {
  static const struct {
    const char* name;
    std::string pattern;
    uint64_t length;
  } kCases[] = {{"zero-tail-200MB", std::string(1, '\0'), 200u << 20},
                {"oggs-tail-50MB", "OggS", 50u << 20},
                {"oggs-version0-tail-50MB", std::string("OggS\0\0", 6), 50u << 20},
                {"sparse-5GB", "", 5ull << 30}};
  const auto& c = kCases[state.range(0)];
  std::string path = MakeHostileFile(c.name, c.pattern, c.length);
  state.SetLabel(c.name);
  long baseline = 0, peak = 0;
  for (auto _ : state) {
    ResetPeak();
    baseline = PeakKilobytes();
    vlm::AudioState s;
    s.Type = TYPE_OGG;
    vlm::ReadOggVorbisFile(s, vlmtest::FileOnDisk(path), vlm::FileName{nullptr, path});
    if (s.Samples <= 0) state.SkipWithError("not read");
    peak = PeakKilobytes();
  }
  state.counters["peak_growth_kB"] = (double)(peak - baseline);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadHostile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (int minutes : {1, 60})
    std::filesystem::remove(std::filesystem::temp_directory_path() /
                            ("vlm-ogg-bench-" + std::to_string(getpid()) + "-" + std::to_string(minutes) + ".ogg"));
  return 0;
}
