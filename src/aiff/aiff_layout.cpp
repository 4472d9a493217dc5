/*
 * Locates the chunks of an AIFF or AIFC file without reading their contents. FindAiffForm checks
 * the outer chunk, SurveyAiff walks the chunks inside it and notes positions, and ReadChunkData
 * later fetches the data of a noted chunk.
 */
#include "aiff/aiff_layout.h"

#include <algorithm>

#include "aiff/aiff_chunk_ids.h"
#include "vlm/chunk_walk.h"

namespace vlm::aiff {
namespace {

bool IsTextChunkId(FOURCC id) { return id == kName || id == kAuth || id == kCopyright || id == kAnno; }

// Later chunks of an id already seen are ignored.
void KeepFirst(std::optional<ChunkInfo>& slot, const ChunkInfo& chunk) {
  if (!slot) slot = chunk;
}

}  // namespace

bool FindAiffForm(const ByteSource& bytes, ChunkInfo* form) {
  const int64_t length = bytes.Length();
  // A negative length means a source without a known size, which cannot be surveyed.
  if (length < 0) return false;
  ChunkInfo c;
  if (!ReadChunkHeader(bytes, 0, (uint64_t)length, kAiffSyntax, &c)) return false;
  if (c.id != kForm || (c.type != kAiff && c.type != kAifc)) return false;
  *form = c;
  return true;
}

std::optional<AiffLayout> SurveyAiff(const ByteSource& bytes) {
  AiffLayout layout;
  if (!FindAiffForm(bytes, &layout.form)) return std::nullopt;
  layout.aifc = layout.form.type == kAifc;
  ChunkWalk walk(bytes, layout.form, kAiffWalk);
  ChunkInfo ck;
  bool seenText[4] = {};
  const FOURCC textIds[4] = {kName, kAuth, kCopyright, kAnno};
  while (walk.Next(&ck)) {
    if (ck.id == kComm) KeepFirst(layout.comm, ck);
    else if (ck.id == kSsnd) KeepFirst(layout.ssnd, ck);
    else if (ck.id == kFver) KeepFirst(layout.fver, ck);
    else if (ck.id == kMark) KeepFirst(layout.mark, ck);
    else if (ck.id == kComt) KeepFirst(layout.comt, ck);
    else if (ck.id == kInst) KeepFirst(layout.inst, ck);
    else if (IsId3ChunkId(ck.id)) KeepFirst(layout.id3, ck);
    else if (IsTextChunkId(ck.id)) {
      // textIds must list every id IsTextChunkId accepts; otherwise k would be 4, past the end of
      // seenText.
      const size_t k = (size_t)(std::find(textIds, textIds + 4, ck.id) - textIds);
      if (!seenText[k]) layout.texts.push_back(ck);
      seenText[k] = true;
    }
  }
  return layout;
}

std::vector<uint8_t> ReadChunkData(const ByteSource& bytes, const ChunkInfo& chunk, size_t cap) {
  const uint64_t length = KnownLength(bytes);
  const uint64_t end = std::min(chunk.dataEnd(), length);
  // A chunk starting past the end of the bytes holds nothing; the test keeps the unsigned
  // subtraction from wrapping.
  const uint64_t held = end > chunk.dataOffset ? end - chunk.dataOffset : 0;
  std::vector<uint8_t> data((size_t)std::min<uint64_t>(held, cap));
  // Shrinks to what was actually read, so callers must check the size they get. With data from
  // 1000 to 5000, a file of 3000 bytes and a cap of 500, at most 500 bytes come back.
  data.resize(bytes.ReadAt(chunk.dataOffset, data.data(), data.size()));
  return data;
}

}  // namespace vlm::aiff
