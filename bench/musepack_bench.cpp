// Musepack: reading an SV8 file's header and tags against reading an SV7
// file's, at growing lengths. Both end in an APEv2 tag and an ID3v1 tag. The
// SV8 reader walks only the packets before the audio and finds the audio's
// end from the seek table offset, and the APE tag is found from the end, so
// neither cost may grow with the length of the stream.
//
//   musepack_bench [--benchmark_filter=...]     (build with -DVLM_BUILD_BENCH=ON)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/file_on_disk.h"
#include "musepack/musepack_format.h"
#include "state/audio_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int64_t kPacketBytes = 26000;  // 64 frames at about 128 kbit/s
constexpr int64_t kPacketsPerMinute = 36;

void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}

// An APEv2 tag of eight text items with header and footer, then ID3v1.
Bytes Tags() {
  Bytes items;
  int count = 0;
  for (const char* kv : {"Title=A title", "Artist=An artist", "Album=An album", "Year=2001", "Track=3/12",
                         "Genre=Jazz", "Comment=A comment", "Copyright=Nobody"}) {
    const char* eq = std::strchr(kv, '=');
    Put32(items, (uint32_t)std::strlen(eq + 1));
    Put32(items, 0);
    items.insert(items.end(), kv, eq);
    items.push_back(0);
    items.insert(items.end(), eq + 1, eq + std::strlen(eq));
    ++count;
  }
  auto frame = [&](uint32_t flags) {
    const char* magic = "APETAGEX";
    Bytes f(magic, magic + 8);
    Put32(f, 2000);
    Put32(f, (uint32_t)items.size() + 32);
    Put32(f, (uint32_t)count);
    Put32(f, flags);
    f.resize(32, 0);
    return f;
  };
  Bytes tags = frame(0xA0000000u);
  tags.insert(tags.end(), items.begin(), items.end());
  Bytes footer = frame(0x80000000u);
  tags.insert(tags.end(), footer.begin(), footer.end());
  Bytes id3(128, 0);
  std::memcpy(id3.data(), "TAGA title", 10);
  tags.insert(tags.end(), id3.begin(), id3.end());
  return tags;
}

void WriteAt(int fd, const Bytes& b, int64_t at) {
  if (::pwrite(fd, b.data(), b.size(), at) != (ssize_t)b.size()) std::abort();
}

std::string Path(const char* kind, int minutes) {
  return (std::filesystem::temp_directory_path() /
          ("vlm-mpc-bench-" + std::string(kind) + "-" + std::to_string(minutes) + ".mpc"))
      .string();
}

// SV7: the 12-byte header, the stream (a hole) and the tags.
const std::string& Sv7File(int minutes) {
  static std::map<int, std::string> made;
  if (auto it = made.find(minutes); it != made.end()) return it->second;
  const std::string path = Path("sv7", minutes);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const uint32_t frames = (uint32_t)(minutes * 60 * 44100 / 1152);
  Bytes header = {'M', 'P', '+', 7};
  Put32(header, frames);
  Put32(header, 0x5BA00000u);
  WriteAt(fd, header, 0);
  WriteAt(fd, Tags(), minutes * kPacketsPerMinute * kPacketBytes);
  ::close(fd);
  return made.emplace(minutes, path).first->second;
}

Bytes Packet(const char* key, const Bytes& payload) {
  Bytes p = {(uint8_t)key[0], (uint8_t)key[1]};
  const uint64_t size = 2 + 4 + payload.size();  // sizes in four 7-bit groups
  for (int i = 3; i >= 0; --i) p.push_back((uint8_t)(((size >> (7 * i)) & 0x7F) | (i ? 0x80 : 0)));
  p.insert(p.end(), payload.begin(), payload.end());
  return p;
}

// SV8: header packets (the CRC left wrong, which only costs a warning),
// audio packets whose payloads are holes, the seek table and the stream end.
const std::string& Sv8File(int minutes) {
  static std::map<int, std::string> made;
  if (auto it = made.find(minutes); it != made.end()) return it->second;
  const std::string path = Path("sv8", minutes);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int64_t packets = minutes * kPacketsPerMinute;
  const uint64_t samples = (uint64_t)minutes * 60 * 44100;
  Bytes head = {'M', 'P', 'C', 'K'};
  Bytes sh = {0, 0, 0, 0, 8};
  for (int i = 4; i >= 0; --i) sh.push_back((uint8_t)(((samples >> (7 * i)) & 0x7F) | (i ? 0x80 : 0)));
  sh.insert(sh.end(), {0, 0x1B, 0x1B});
  for (const Bytes& p : {Packet("SH", sh), Packet("RG", Bytes(9, 0)), Packet("EI", {0xA0, 1, 30, 1})})
    head.insert(head.end(), p.begin(), p.end());
  const int64_t soAt = (int64_t)head.size();
  const int64_t audioAt = soAt + 10;
  const int64_t stAt = audioAt + packets * kPacketBytes;
  Bytes offset;
  for (int i = 3; i >= 0; --i) offset.push_back((uint8_t)((((stAt - soAt) >> (7 * i)) & 0x7F) | (i ? 0x80 : 0)));
  Bytes so = Packet("SO", offset);
  head.insert(head.end(), so.begin(), so.end());
  WriteAt(fd, head, 0);
  for (int64_t i = 0; i < packets; ++i)
    WriteAt(fd, {'A', 'P', 0x80, 0x81, 0xCB, 0x10}, audioAt + i * kPacketBytes);  // 26000 bytes
  Bytes tail = Packet("ST", Bytes(16, 0));
  tail.insert(tail.end(), {'S', 'E', 3});
  Bytes tags = Tags();
  tail.insert(tail.end(), tags.begin(), tags.end());
  WriteAt(fd, tail, stAt);
  ::close(fd);
  return made.emplace(minutes, path).first->second;
}

void Read(benchmark::State& state, const std::string& path) {
  vlm::FileName name;
  name.path = path;
  for (auto _ : state) {
    vlm::AudioState s;
    s.Type = TYPE_MPC;
    vlm::ReadMusepackFile(s, vlmtest::FileOnDisk(name.path), name);
    if (s.Type != TYPE_MPC || s.Samples == 0) state.SkipWithError("not read");
    benchmark::DoNotOptimize(s.Bitrate);
  }
  state.counters["minutes"] = (double)state.range(0);
}

void BM_ReadSv7HeaderAndTags(benchmark::State& state) { Read(state, Sv7File((int)state.range(0))); }
void BM_ReadSv8HeaderAndTags(benchmark::State& state) { Read(state, Sv8File((int)state.range(0))); }

BENCHMARK(BM_ReadSv7HeaderAndTags)->Arg(1)->Arg(10)->Arg(60);
BENCHMARK(BM_ReadSv8HeaderAndTags)->Arg(1)->Arg(10)->Arg(60);

}  // namespace

BENCHMARK_MAIN();
