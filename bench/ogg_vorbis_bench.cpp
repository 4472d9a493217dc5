// Ogg Vorbis: rewriting the comments of a long file against copying it with
// cp, the peak memory of a rewrite for a short and a long file, and reading
// the information of both (which must not depend on the length: nothing is
// decoded).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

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

void BM_RewriteComments(benchmark::State& state) {
  std::string path = MakeLongFile((int)state.range(0));
  vlm::AudioState tags;
  tags.infoTitle.AssignWide(u"a new title");
  long baseline = 0, peak = 0;
  for (auto _ : state) {
    ResetPeak();
    baseline = PeakKilobytes();
    vlm::WriteOggVorbisFile(tags, vlm::FileName{nullptr, path});
    peak = PeakKilobytes();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(path));
  state.counters["peak_growth_kB"] = (double)(peak - baseline);
  state.counters["peak_kB"] = (double)peak;
}
BENCHMARK(BM_RewriteComments)->Arg(6)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// cp alone, and cp followed by flushing the copy to the disk as the rewrite
// does before it replaces the original (second argument 1).
void BM_CopyWithCp(benchmark::State& state) {
  std::string path = MakeLongFile((int)state.range(0));
  std::string copy = path + ".copy";
  std::string command = "cp '" + path + "' '" + copy + "'";
  if (state.range(1)) command += " && sync '" + copy + "'";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(path));
  std::filesystem::remove(copy);
}
BENCHMARK(BM_CopyWithCp)->Args({60, 0})->Args({60, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadInformation(benchmark::State& state) {
  std::string path = MakeLongFile((int)state.range(0));
  for (auto _ : state) {
    vlm::AudioState s;
    s.Type = TYPE_OGG;
    vlm::ReadOggVorbisFile(s, vlm::FileName{nullptr, path});
    if (s.Samples <= 0) state.SkipWithError("not read");
  }
}
BENCHMARK(BM_ReadInformation)->Arg(6)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (int minutes : {6, 60})
    std::filesystem::remove(std::filesystem::temp_directory_path() /
                            ("vlm-ogg-bench-" + std::to_string(getpid()) + "-" + std::to_string(minutes) + ".ogg"));
  return 0;
}
