// A bounded walk over the chunks of an AVI file: no chunk reaches beyond its
// parent or the end of the file, and every step moves forward.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vlm {

inline constexpr uint32_t kAviRiffId = 0x46464952;  // "RIFF"
inline constexpr uint32_t kAviListId = 0x5453494C;  // "LIST"
// Hostile files may hold a great many tiny chunks; header lists never do.
inline constexpr int kMaxChunksPerList = 1 << 16;

struct AviChunk {
  uint32_t id = 0;
  uint32_t type = 0;        // of "RIFF" and "LIST" chunks; 0 otherwise
  uint64_t header = 0;      // offset of the chunk header
  uint64_t dataOffset = 0;  // behind the header (and the type)
  uint64_t dataEnd = 0;     // the declared end, cut to the parent and the file
  uint32_t declaredSize = 0;

  uint64_t size() const { return dataEnd - dataOffset; }
  // Where the next chunk of the parent begins: behind the declared data and
  // its pad byte.
  uint64_t next() const { return header + 8 + (uint64_t)declaredSize + (declaredSize & 1); }
};

class AviChunkReader {
 public:
  AviChunkReader(int fd, uint64_t length) : fd_(fd), length_(length) {}

  // The top-level view of the file, as the parent of its first chunk.
  AviChunk WholeFile() const;
  // The chunk whose header is at offset, when the header (and the type of a
  // list) lies within the parent's data.
  bool ChunkAt(uint64_t offset, const AviChunk& parent, AviChunk* chunk);
  // The first chunk of the parent with the id (and, when type is not 0, the
  // list type), from its first chunk on.
  bool Find(const AviChunk& parent, uint32_t id, uint32_t type, AviChunk* chunk);
  // Up to size bytes of the chunk's data from its start; the count read.
  size_t ReadData(const AviChunk& chunk, void* data, size_t size);

 private:
  int fd_;
  uint64_t length_;
};

}  // namespace vlm
