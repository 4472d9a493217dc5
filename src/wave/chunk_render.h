// The bytes a writer lays down, built as chunks: rendered bytes and ranges of
// the file being written that are carried over as they are. Sizes of chunks
// are fixed when a chunk ends, and each gets its pad byte when odd.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "vlm/riff.h"

namespace vlm::wave {

struct Piece {
  std::vector<uint8_t> bytes;  // rendered, or empty for a range
  uint64_t from = 0;           // a range of the source file
  uint64_t length = 0;
  uint64_t size() const { return bytes.empty() ? length : bytes.size(); }
};

class ChunkRender {
 public:
  void Begin(FOURCC id);
  void BeginList(FOURCC type);
  void Append(const void* data, size_t size);
  void Append(std::string_view text) { Append(text.data(), text.size()); }
  void AppendRange(uint64_t from, uint64_t length);
  // Ends the innermost open chunk; false when it outgrew a 32-bit size.
  bool End();
  // A whole chunk of the source file as it stands, pad byte included.
  void AppendChunk(const ChunkInfo& chunk);

  const std::vector<Piece>& pieces() const { return pieces_; }
  uint64_t size() const { return size_; }
  // The bytes carried over by ranges.
  uint64_t rangeBytes() const { return rangeBytes_; }

 private:
  struct Open {
    size_t piece, offset;  // where the header's size field lies
    uint64_t dataStart;
  };
  std::vector<Piece> pieces_;
  std::vector<Open> open_;
  uint64_t size_ = 0;
  uint64_t rangeBytes_ = 0;
};

// An 8-byte chunk header.
std::vector<uint8_t> ChunkHeader(FOURCC id, uint32_t size);

}  // namespace vlm::wave
