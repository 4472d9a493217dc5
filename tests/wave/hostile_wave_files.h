// WAVE files made to cost a reader or writer as much as possible: many cues,
// labels all naming one cue, long runs of empty chunks, huge chunks that are
// holes of a sparse file, sizes and rates at their maxima. The tests make
// them small and check what is read; the benchmarks make them at full size
// and measure time and memory.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vlm/endian.h"

namespace hostile {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& b, uint32_t v) {
  uint8_t x[4];
  vlm::StoreLE32(x, v);
  b.insert(b.end(), x, x + 4);
}
inline void PutId(Bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back((uint8_t)id[i]);
}
inline void PutHeader(Bytes& b, const char* id, uint32_t size) {
  PutId(b, id);
  Put32(b, size);
}

// RIFF, WAVE, a PCM "fmt " chunk (mono, 8 bits, 8000 Hz) and 100 bytes of
// data; the RIFF size is fixed by Finish.
inline Bytes Start() {
  Bytes b;
  PutHeader(b, "RIFF", 0);
  PutId(b, "WAVE");
  PutHeader(b, "fmt ", 16);
  for (uint32_t v : {0x00010001u, 8000u, 8000u, 0x00080001u}) Put32(b, v);
  PutHeader(b, "data", 100);
  b.insert(b.end(), 100, 0x80);
  return b;
}

// Writes the bytes, then makes the file `length` bytes long (a hole behind
// them) with a RIFF chunk reaching to `riffEnd` (0: to the end of the file).
inline void Finish(const std::string& path, Bytes b, uint64_t length = 0, uint64_t riffEnd = 0) {
  if (length < b.size()) length = b.size();
  if (riffEnd == 0) riffEnd = length;
  vlm::StoreLE32(b.data() + 4, (uint32_t)(riffEnd - 8));
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  size_t done = 0;
  while (done < b.size()) {
    ssize_t n = ::pwrite(fd, b.data() + done, b.size() - done, (off_t)done);
    if (n <= 0) std::abort();
    done += (size_t)n;
  }
  if (::ftruncate(fd, (off_t)length) != 0) std::abort();
  ::close(fd);
}

// A cue chunk of `count` cues, the last first, so that the reader must order them.
inline void ManyCues(const std::string& path, uint32_t count) {
  Bytes b = Start();
  PutHeader(b, "cue ", 4 + count * 24);
  Put32(b, count);
  for (uint32_t i = 0; i < count; ++i) {
    for (uint32_t v : {i + 1, (count - i) * 10}) Put32(b, v);
    PutId(b, "data");
    for (uint32_t v : {0u, 0u, (count - i) * 10}) Put32(b, v);
  }
  Finish(path, std::move(b));
}

// `cues` cues and `labels` labels that all name the last one.
inline void LabelsNamingTheLastCue(const std::string& path, uint32_t cues, uint32_t labels) {
  Bytes b = Start();
  PutHeader(b, "cue ", 4 + cues * 24);
  Put32(b, cues);
  for (uint32_t i = 0; i < cues; ++i) {
    for (uint32_t v : {i + 1, i * 10}) Put32(b, v);
    PutId(b, "data");
    for (uint32_t v : {0u, 0u, i * 10}) Put32(b, v);
  }
  PutHeader(b, "LIST", 4 + labels * 16);
  PutId(b, "adtl");
  for (uint32_t i = 0; i < labels; ++i) {
    PutHeader(b, "labl", 8);
    Put32(b, cues);
    char text[4] = {'L', (char)('a' + i % 26), (char)('a' + i / 26 % 26), 0};
    b.insert(b.end(), text, text + 4);
  }
  Finish(path, std::move(b));
}

// `bytes` of empty chunks behind the data: real zero bytes, or (sparse) a hole.
inline void EmptyChunks(const std::string& path, uint64_t bytes, bool sparse) {
  Bytes b = Start();
  if (sparse) return Finish(path, std::move(b), b.size() + bytes);
  b.resize(b.size() + bytes, 0);
  Finish(path, std::move(b));
}

// `bytes` of chunks of size 0 with an id, eight bytes each.
inline void ZeroSizeChunks(const std::string& path, uint64_t bytes) {
  Bytes b = Start();
  for (uint64_t i = 0; i < bytes / 8; ++i) PutHeader(b, "zero", 0);
  Finish(path, std::move(b));
}

// A LIST INFO whose INAM entry is a hole of `bytes` bytes.
inline void SparseText(const std::string& path, uint64_t bytes) {
  Bytes b = Start();
  PutHeader(b, "LIST", (uint32_t)(4 + 8 + bytes));
  PutId(b, "INFO");
  PutHeader(b, "INAM", (uint32_t)bytes);
  Finish(path, std::move(b), b.size() + bytes);
}

// A text of `bytes` bytes without a zero byte, in INAM.
inline void LongText(const std::string& path, uint32_t bytes) {
  Bytes b = Start();
  PutHeader(b, "LIST", 4 + 8 + bytes + (bytes & 1));
  PutId(b, "INFO");
  PutHeader(b, "INAM", bytes);
  for (uint32_t i = 0; i < bytes; ++i) b.push_back((uint8_t)('a' + i % 26));
  if (bytes & 1) b.push_back(0);
  Finish(path, std::move(b));
}

// A cue chunk of `bytes` bytes whose count says `count`, its records a hole.
inline void SparseCues(const std::string& path, uint64_t bytes, uint32_t count) {
  Bytes b = Start();
  PutHeader(b, "cue ", (uint32_t)bytes);
  Put32(b, count);
  Finish(path, std::move(b), b.size() - 4 + bytes);
}

// Every field of the format at its largest value.
inline void FormatAtItsMaxima(const std::string& path) {
  Bytes b;
  PutHeader(b, "RIFF", 0);
  PutId(b, "WAVE");
  PutHeader(b, "fmt ", 16);
  for (uint32_t v : {0xFFFF0001u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}) Put32(b, v);
  PutHeader(b, "data", 4);
  Put32(b, 0);
  Finish(path, std::move(b));
}

// A file of `length` bytes, most of it a hole, whose data chunk holds almost
// 4 GiB: sizes and sample counts beyond 32 bits.
inline void HugeSparseFile(const std::string& path, uint64_t length) {
  Bytes b;
  PutHeader(b, "RIFF", 0);
  PutId(b, "WAVE");
  PutHeader(b, "fmt ", 16);
  for (uint32_t v : {0x00020001u, 48000u, 192000u, 0x00100004u}) Put32(b, v);
  PutHeader(b, "data", 0xFFFFFF00u);
  Finish(path, std::move(b), length, 0xFFFFFF00u + 44);
}

}  // namespace hostile
