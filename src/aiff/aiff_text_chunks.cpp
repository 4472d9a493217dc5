/*
 * One table pairs chunk ids with tag fields and drives the filling of the state, while the first
 * COMT comment is cut from raw bytes separately.
 */
#include "aiff/aiff_text_chunks.h"

#include "aiff/aiff_chunk_ids.h"
#include "aiff/aiff_layout.h"
#include "common/riff_info.h"
#include "vlm/endian.h"

namespace vlm::aiff {
namespace {

constexpr TextChunkField kFields[] = {
    {kName, &AudioState::infoTitle},
    {kAuth, &AudioState::infoArtist},
    {kCopyright, &AudioState::infoCopyright},
    {kAnno, &AudioState::infoComments},
};

// A comment: time stamp, marker id, text length, then the text.
constexpr size_t kCommentHeader = 4 + 2 + 2;

}  // namespace

std::span<const TextChunkField> TextChunkFields() { return kFields; }

HRESULT FillFromTextChunks(const ByteSource& bytes, const std::vector<ChunkInfo>& texts, AudioState& state) {
  for (const ChunkInfo& chunk : texts)
    for (const TextChunkField& f : kFields) {
      TagText& field = state.*f.member;
      // Of several chunks with one id, the first that yields text wins, since the field is then no
      // longer empty.
      if (f.id != chunk.id || !field.view().empty()) continue;
      const std::vector<uint8_t> data = ReadChunkData(bytes, chunk, riffinfo::kMaxTextBytes);
      if (HRESULT hr = field.AssignWide(riffinfo::DecodeInfoText(riffinfo::TextOf(data))); FAILED(hr)) return hr;
    }
  return S_OK;
}

std::string FirstComment(std::span<const uint8_t> comt) {
  if (comt.size() < 2 + kCommentHeader || LoadBE16(comt.data()) == 0) return {};
  // Offset 8 lies behind the 2-byte comment count, the time stamp and the marker id.
  const size_t length = LoadBE16(comt.data() + 2 + 6);
  const std::span<const uint8_t> text = comt.subspan(2 + kCommentHeader);
  // A stated length of 50 with 20 bytes left takes those 20.
  return riffinfo::TextOf(text.first(std::min(length, text.size())));
}

}  // namespace vlm::aiff
