// Where an AIFF or AIFC file keeps what the component reads and writes: the
// FORM chunk at the start and the chunks of its data that matter, as the one
// chunk walk finds them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "vlm/byte_source.h"
#include "vlm/riff.h"

namespace vlm::aiff {

struct AiffLayout {
  ChunkInfo form;
  bool aifc = false;
  // The first chunk of each id (the first ID3 chunk of either spelling).
  std::optional<ChunkInfo> comm, ssnd, fver, mark, comt, inst, id3;
  // The first NAME, AUTH, "(c) " and ANNO chunks, in file order.
  std::vector<ChunkInfo> texts;
};

// The FORM chunk of type AIFF or AIFC at the start of the bytes.
bool FindAiffForm(const ByteSource& bytes, ChunkInfo* form);
// The layout of the bytes; nothing when they do not begin with such a FORM chunk.
std::optional<AiffLayout> SurveyAiff(const ByteSource& bytes);

// The length of the bytes; 0 for a source that is no regular file.
inline uint64_t KnownLength(const ByteSource& bytes) { return (uint64_t)std::max<int64_t>(bytes.Length(), 0); }

// A chunk's data as far as the bytes hold it, never more than `cap` bytes.
std::vector<uint8_t> ReadChunkData(const ByteSource& bytes, const ChunkInfo& chunk, size_t cap);

}  // namespace vlm::aiff
