// What a write changes in an AIFF file: the new data of the chunks the
// component owns (the ID3 chunk, the text chunks, MARK and the INST loops
// that name markers), which of them go, and which are new. Tags go where
// the file keeps them: into the ID3 chunk when it has one (and a text chunk
// of a changed field is kept in step), else into the text chunks, and into
// a new ID3 chunk only when a field has no text chunk to hold it. A text
// chunk keeps its size while the new text fits, and a new or grown one
// leaves room to grow.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aiff/aiff_layout.h"
#include "state/audio_state.h"
#include "vlm/byte_source.h"

namespace vlm::aiff {

struct ChunkChange {
  ChunkInfo chunk;                              // as it stands in the file
  std::optional<std::vector<uint8_t>> data;     // nothing: the chunk goes
};
struct NewChunk {
  FOURCC id;
  std::vector<uint8_t> data;
};

struct AiffWritePlan {
  std::vector<ChunkChange> changed;
  std::vector<NewChunk> added;  // behind the last chunk of the FORM chunk
  std::string refused;          // why the write cannot be made; empty when it can

  bool empty() const { return changed.empty() && added.empty(); }
  // Every chunk keeps its place and size: the write can patch the file.
  bool inPlace() const;
};

// `asRead` is what a read of the bytes gives, `state` what is to be written.
AiffWritePlan PlanAiffWrite(const ByteSource& bytes, const AiffLayout& layout, const AudioState& asRead,
                            const AudioState& state);

}  // namespace vlm::aiff
