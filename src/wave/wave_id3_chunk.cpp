/*
 * Loads an ID3v2 tag from a WAVE chunk for the held-tag parser, and plans its rewrite against what
 * INFO and DISP give alone.
 */
#include "wave/wave_id3_chunk.h"

namespace vlm::wave {

std::optional<Id3ChunkTag> ReadId3Chunk(RiffFile& f, const ChunkInfo& chunk) {
  // Tested before the buffer is sized, so a false size cannot force a huge allocation; exactly 16
  // MiB still passes.
  if (chunk.size > kMaxId3ChunkBytes || chunk.dataEnd() > f.length()) return std::nullopt;
  std::vector<uint8_t> bytes(chunk.size);
  f.Seek(chunk.dataOffset);
  // A negative count from a failed read is refused here too, like a short one.
  if (f.Read(chunk, bytes.data(), bytes.size()) != (int64_t)bytes.size()) return std::nullopt;
  return ParseHeldId3v2Tag(std::move(bytes));
}

Id3ChunkWrite PlanId3ChunkWrite(const Id3ChunkTag& tag, const riffinfo::InfoTags& tags, const AudioState& state) {
  // What INFO and DISP alone read as; the chunk filled the rest.
  AudioState fromInfo;
  if (FAILED(riffinfo::AssignTags(tags, riffinfo::IsDispLayout(tags), fromInfo))) {
    Id3ChunkWrite failed;
    failed.ok = false;
    return failed;
  }
  return PlanHeldId3v2Write(tag, fromInfo, state);
}

}  // namespace vlm::wave
