// Where the metadata blocks of a FLAC stream lie: the "fLaC" marker (behind
// any ID3v2 tag that some taggers put in front), then blocks of a 4-byte
// header (last-block flag, type, 24-bit big-endian length) and their bodies.
#pragma once
#include <cstdint>
#include <vector>

#include "vlm/byte_source.h"

namespace vlm {

enum class FlacBlockType : uint8_t {
  StreamInfo = 0,
  Padding = 1,
  Application = 2,
  SeekTable = 3,
  VorbisComment = 4,
  CueSheet = 5,
  Picture = 6,
};

struct FlacBlock {
  static constexpr uint32_t kHeaderSize = 4;
  static constexpr uint32_t kMaxLength = (1u << 24) - 1;

  uint8_t type = 0;     // 0 to 126; 127 is invalid in the format
  uint64_t offset = 0;  // of the header
  uint32_t length = 0;  // of the body

  bool is(FlacBlockType t) const { return type == (uint8_t)t; }
  uint64_t body() const { return offset + kHeaderSize; }
  uint64_t end() const { return body() + length; }
};

struct FlacLayout {
  // A stream with more metadata blocks than this is not taken as whole; real
  // files have a handful.
  static constexpr size_t kMaxBlocks = 1 << 16;

  uint64_t marker = 0;  // offset of "fLaC"
  std::vector<FlacBlock> blocks;
  // The last block carried the last-block flag and every block lies inside
  // the file. Only then do the audio frames begin at audioStart().
  bool complete = false;

  uint64_t audioStart() const { return blocks.empty() ? marker + 4 : blocks.back().end(); }
  // The first block of the type, or null.
  const FlacBlock* Find(FlacBlockType type) const;
};

// Exactly size bytes at offset, or false.
bool ReadExact(const ByteSource& in, uint64_t offset, void* data, size_t size);

// The offset just past any ID3v2 tags at the start of the bytes.
uint64_t SkipId3v2Tags(const ByteSource& in);

// Finds the marker and every block header up to the last block. False when
// there is no "fLaC" marker; blocks before a header or body that runs past
// the end are kept, with complete false.
bool ReadFlacLayout(const ByteSource& in, FlacLayout& layout);

// Appends a block header: the last-block flag, the type, the length.
void AppendBlockHeader(std::vector<uint8_t>& out, uint8_t type, bool last, uint32_t length);

// Reads a block's body; false (and nothing in out) when it cannot be read whole.
bool ReadBlockBody(const ByteSource& in, const FlacBlock& block, std::vector<uint8_t>& out);

}  // namespace vlm
