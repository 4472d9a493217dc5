#include "wave/wave_id3_chunk.h"

#include "id3/id3v2_render.h"
#include "vlm/leading_decimal.h"

namespace vlm::wave {
namespace {

using Row = Id3v2Rows::Row;

struct TextRow {
  Row row;
  TagText AudioState::*member;
};
constexpr TextRow kTextRows[] = {
    {Id3v2Rows::kTitle, &AudioState::infoTitle},         {Id3v2Rows::kArtist, &AudioState::infoArtist},
    {Id3v2Rows::kAlbum, &AudioState::infoAlbum},         {Id3v2Rows::kGenre, &AudioState::infoGenreS},
    {Id3v2Rows::kComment, &AudioState::infoComments},    {Id3v2Rows::kComposer, &AudioState::infoComposer},
    {Id3v2Rows::kUrl, &AudioState::infoURL},             {Id3v2Rows::kEncodedBy, &AudioState::infoEncodedBy},
    {Id3v2Rows::kCopyright, &AudioState::infoCopyright}, {Id3v2Rows::kOriginalArtist, &AudioState::infoOriginalArtist},
};

LONG YearOf(const Id3ChunkTag& tag) { return Id3v2FieldNumber(Id3v2Rows::kYear, tag.text[Id3v2Rows::kYear]); }
// As INFO's track reads: the low 16 bits of the number ("7/12" is 7).
SHORT TrackOf(const Id3ChunkTag& tag) {
  return (SHORT)(uint16_t)LeadingDecimal(tag.text[Id3v2Rows::kTrack]);
}

std::u16string DecimalText(LONG value) {
  if (value <= 0) return {};
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::optional<Id3ChunkTag> ReadId3Chunk(RiffFile& f, const ChunkInfo& chunk) {
  if (chunk.size > kMaxId3ChunkBytes || chunk.dataEnd() > f.length()) return std::nullopt;
  Id3ChunkTag tag;
  tag.bytes.resize(chunk.size);
  f.Seek(chunk.dataOffset);
  if (f.Read(chunk, tag.bytes.data(), tag.bytes.size()) != (int64_t)tag.bytes.size()) return std::nullopt;
  // A tag that cannot be read whole could not be written back whole either.
  Id3v2Stack stack = ParseId3v2Stack(tag.bytes);
  if (stack.unreadable || stack.tags.empty()) return std::nullopt;
  Id3v2Merged merged(stack);
  for (int r = 0; r < Id3v2Rows::kRowCount; ++r) tag.text[r] = std::move(merged.text[r]);
  return tag;
}

HRESULT FillFromId3Chunk(const Id3ChunkTag& tag, AudioState& state) {
  for (const TextRow& r : kTextRows) {
    TagText& field = state.*r.member;
    if (!field.view().empty() || tag.text[r.row].empty()) continue;
    if (HRESULT hr = field.AssignWide(tag.text[r.row]); FAILED(hr)) return hr;
  }
  if (state.infoYear == 0) state.infoYear = YearOf(tag);
  if (state.infoTrack == 0) state.infoTrack = TrackOf(tag);
  return S_OK;
}

Id3ChunkWrite PlanId3ChunkWrite(const Id3ChunkTag& tag, const riffinfo::InfoTags& tags, const AudioState& state) {
  Id3ChunkWrite plan;
  // What INFO and DISP alone read as; the chunk filled the rest.
  AudioState fromInfo;
  if (FAILED(riffinfo::AssignTags(tags, riffinfo::IsDispLayout(tags), fromInfo))) {
    plan.ok = false;
    return plan;
  }
  Id3v2Wanted wanted;
  bool changed = false;
  for (const TextRow& r : kTextRows) {
    std::u16string_view inInfo = UpToZero((fromInfo.*r.member).view());
    std::u16string_view own = UpToZero(tag.text[r.row]);
    std::u16string_view now = UpToZero((state.*r.member).view());
    bool same = now == (inInfo.empty() ? own : inInfo);
    changed |= !same;
    wanted.text[r.row] = same ? tag.text[r.row] : std::u16string(now);
  }
  const LONG yearRead = fromInfo.infoYear ? fromInfo.infoYear : YearOf(tag);
  const bool sameYear = state.infoYear == yearRead;
  wanted.text[Id3v2Rows::kYear] = sameYear ? tag.text[Id3v2Rows::kYear] : DecimalText(state.infoYear);
  const SHORT trackRead = fromInfo.infoTrack ? fromInfo.infoTrack : TrackOf(tag);
  const bool sameTrack = state.infoTrack == trackRead;
  wanted.text[Id3v2Rows::kTrack] = sameTrack ? tag.text[Id3v2Rows::kTrack] : DecimalText(state.infoTrack);
  changed |= !sameYear || !sameTrack;
  if (!changed) return plan;
  plan.tag = RenderId3v2Tag(tag.bytes, wanted, tag.bytes.size());
  plan.ok = plan.tag.has_value();
  return plan;
}

}  // namespace vlm::wave
