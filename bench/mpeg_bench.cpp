// MPEG audio costs against their floors: the frame walk against reading the
// file once, fast analysis at growing lengths, the ID3v2 rewrite against a
// plain copy, the ID3v2 title change in place at growing lengths, the
// growing write against a flushed copy (and one renamed over the file),
// 2.4 against 2.3 reading, and the ID3v1 patch. Files are synthetic
// constant-rate streams of MPEG-1 layer III frames, made once per length in
// the temporary directory.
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

#include "support/file_on_disk.h"
#include "support/write_on_target.h"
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
  vlm::AudioState fields;
  for (auto _ : state) {
    vlm::CMp3Info info;
    benchmark::DoNotOptimize(info.Analyse(vlmtest::FileOnDisk(path), 1, false, fields));
  }
  SetBytes(state, state.range(0) * kMinute);
}

// Should stay flat as the file grows.
void BM_AnalyseFast(benchmark::State& state) {
  const std::string& path = StreamFile(state.range(0) * kMinute);
  vlm::AudioState fields;
  for (auto _ : state) {
    vlm::CMp3Info info;
    benchmark::DoNotOptimize(info.Analyse(vlmtest::FileOnDisk(path), 1, true, fields));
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
void WriteTitle(benchmark::State& state, int (*write)(vlm::CMp3Info&, vlm::WriteTarget&, const vlm::AudioState&)) {
  const std::string& original = StreamFile(state.range(0) * kMinute);
  std::string path = original + ".scratch";
  std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
  vlm::AudioState values;
  values.infoTitle.AssignWide(u"Benchmark");
  for (auto _ : state) {
    vlm::CMp3Info info;
    vlm::WriteTarget target(path);
    benchmark::DoNotOptimize(write(info, target, values));
  }
  std::filesystem::remove(path);
  state.counters["MB"] = (double)(state.range(0) * kMinute) / 1e6;
}

void BM_WriteId3v2(benchmark::State& state) {
  WriteTitle(state, [](vlm::CMp3Info& info, vlm::WriteTarget& target, const vlm::AudioState& values) {
    info.WriteId3v2(target, values);
    return 0;
  });
  SetBytes(state, state.range(0) * kMinute);
}

// Should not depend on the file's length.
void BM_WriteId3v1(benchmark::State& state) {
  WriteTitle(state, [](vlm::CMp3Info& info, vlm::WriteTarget& target, const vlm::AudioState& values) {
    return info.WriteId3v1(target, values);
  });
}

// A copy of the stream behind an ID3v2 tag of `padding` bytes of room.
std::string TaggedCopy(int64_t minutes, const char* name) {
  const std::string& original = StreamFile(minutes * kMinute);
  std::string path = original + name;
  std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
  vlm::CMp3Info info;
  vlm::AudioState values;
  values.infoTitle.AssignWide(u"Benchmark");
  values.infoArtist.AssignWide(u"Artist");
  vlmtest::WriteOnTarget(path, [&](vlm::WriteTarget& target) { return info.WriteId3v2(target, values); });  // a tag with the padding of a rewrite
  return path;
}

// A title change that fits the tag's padding: should not depend on the
// file's length (the audio is neither read nor written).
void BM_Id3v2TitleInPlace(benchmark::State& state) {
  std::string path = TaggedCopy(state.range(0), ".inplace");
  vlm::AudioState values;
  values.infoArtist.AssignWide(u"Artist");
  bool flip = false;
  for (auto _ : state) {
    values.infoTitle.AssignWide((flip = !flip) ? u"Title A" : u"Title B");
    vlm::CMp3Info info;
    if (!vlmtest::WriteOnTarget(path, [&](vlm::WriteTarget& target) { return info.WriteId3v2(target, values); }).ok() || !info.id3v2.wroteInPlace) state.SkipWithError("not in place");
  }
  std::filesystem::remove(path);
  state.counters["MB"] = (double)(state.range(0) * kMinute) / 1e6;
}

// A copy to a new name, flushed: what a safe rewrite writes.
void BM_CopyAndSync(benchmark::State& state) {
  const std::string& path = StreamFile(state.range(0) * kMinute);
  std::string copy = path + ".synced";
  for (auto _ : state) {
    std::filesystem::copy_file(path, copy);
    int fd = ::open(copy.c_str(), O_WRONLY);
    ::fsync(fd);
    ::close(fd);
    state.PauseTiming();
    std::filesystem::remove(copy);
    state.ResumeTiming();
  }
  SetBytes(state, state.range(0) * kMinute);
}

// The floor of a rewrite that renames its copy over the file: the flushed
// copy, and the rename, which frees the replaced file's blocks.
void BM_CopySyncAndReplace(benchmark::State& state) {
  const std::string& path = StreamFile(state.range(0) * kMinute);
  std::string copy = path + ".synced", replaced = path + ".replaced";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::copy_file(path, replaced, std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    std::filesystem::copy_file(path, copy);
    int fd = ::open(copy.c_str(), O_WRONLY);
    ::fsync(fd);
    ::close(fd);
    std::filesystem::rename(copy, replaced);
  }
  std::filesystem::remove(replaced);
  SetBytes(state, state.range(0) * kMinute);
}

// A write whose tag outgrows the old one's space: the one rewrite, after
// which the next write is in place.
void BM_Id3v2GrowingWrite(benchmark::State& state) {
  std::string path = TaggedCopy(state.range(0), ".growing");
  std::string small = path + ".small";
  std::filesystem::copy_file(path, small, std::filesystem::copy_options::overwrite_existing);
  vlm::AudioState values;
  values.infoTitle.AssignWide(std::u16string(4000, u'g'));
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::copy_file(small, path, std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    vlm::CMp3Info info;
    if (!vlmtest::WriteOnTarget(path, [&](vlm::WriteTarget& target) { return info.WriteId3v2(target, values); }).ok() || info.id3v2.wroteInPlace) state.SkipWithError("not a rewrite");
  }
  std::filesystem::remove(path);
  std::filesystem::remove(small);
  SetBytes(state, state.range(0) * kMinute);
}

using Bytes = std::vector<uint8_t>;

Bytes Frame(int major, const std::string& id, const std::string& body) {
  Bytes b(id.begin(), id.end());
  uint32_t n = (uint32_t)body.size();
  for (int i = 0; i < 4; ++i) b.push_back(major == 4 ? (uint8_t)((n >> (21 - 7 * i)) & 0x7F) : (uint8_t)(n >> (24 - 8 * i)));
  b.insert(b.end(), {0, 0});
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// The same frames in a 2.3 and a 2.4 tag: a cover, texts, user frames.
void BM_ReadId3v2(benchmark::State& state) {
  int major = (int)state.range(0);
  Bytes frames;
  auto add = [&](const std::string& id, const std::string& body) {
    Bytes f = Frame(major, id, body);
    frames.insert(frames.end(), f.begin(), f.end());
  };
  add("APIC", std::string("\0image/jpeg\0\x03\0", 14) + std::string(200000, 'Z'));
  std::string utf16 = "\x01\xFF\xFE";
  for (char c : std::string("Some text of the field")) utf16 += std::string{c, '\0'};
  for (const char* id : {"TIT2", "TPE1", "TALB", "TRCK", "TCON", "TCOM", "TENC", "TCOP", "TOPE"}) add(id, utf16);
  add(major == 4 ? "TDRC" : "TYER", std::string("\0" "2001", 5));
  add("COMM", std::string("\0eng\0A comment", 15));
  for (int i = 0; i < 20; ++i) add("TXXX", "\0KEY" + std::to_string(i) + std::string("\0value", 6));
  uint32_t body = (uint32_t)frames.size() + 1000;
  Bytes file = {'I', 'D', '3', (uint8_t)major, 0, 0};
  for (int i = 0; i < 4; ++i) file.push_back((uint8_t)((body >> (21 - 7 * i)) & 0x7F));
  file.insert(file.end(), frames.begin(), frames.end());
  file.resize(file.size() + 1000, 0);
  std::string path = (std::filesystem::temp_directory_path() / ("vlm-id3v2-read-" + std::to_string(major) + ".mp3")).string();
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  vlm::AudioState fields;
  for (auto _ : state) {
    vlm::CId3_2Tag tag;
    if (tag.Read(vlmtest::FileOnDisk(path), fields) != 1 || fields.infoTitle.view().empty()) state.SkipWithError("not read");
  }
  std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_Id3v2TitleInPlace)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyAndSync)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySyncAndReplace)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Id3v2GrowingWrite)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadId3v2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFileOnce)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseWithWalk)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseFast)->Arg(1)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyFile)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteId3v2)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteId3v1)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
