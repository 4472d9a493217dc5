/*
 * Holds a file's ID3v2 tags as raw bytes beside their merged field texts and moves those fields
 * into and out of AudioState. Parsing comes first; filling then gives the state only what it still
 * lacks. Planning a write works out again what that fill would have shown, compares it with the
 * current state, and renders a tag only when something differs. A new tag is built from the state
 * alone.
 */
#include "id3/id3v2_held_tag.h"

#include "id3/id3v2_render.h"
#include "vlm/leading_decimal.h"

namespace vlm {
namespace {

using Row = Id3v2Rows::Row;

struct TextRow {
  Row row;
  TagText AudioState::*member;
};
// Year and track are missing here because AudioState keeps them as numbers; each function handles
// them after its loop over these rows.
constexpr TextRow kTextRows[] = {
    {Id3v2Rows::kTitle, &AudioState::infoTitle},         {Id3v2Rows::kArtist, &AudioState::infoArtist},
    {Id3v2Rows::kAlbum, &AudioState::infoAlbum},         {Id3v2Rows::kGenre, &AudioState::infoGenreS},
    {Id3v2Rows::kComment, &AudioState::infoComments},    {Id3v2Rows::kComposer, &AudioState::infoComposer},
    {Id3v2Rows::kUrl, &AudioState::infoURL},             {Id3v2Rows::kEncodedBy, &AudioState::infoEncodedBy},
    {Id3v2Rows::kCopyright, &AudioState::infoCopyright}, {Id3v2Rows::kOriginalArtist, &AudioState::infoOriginalArtist},
};

LONG YearOf(const Id3v2HeldTag& tag) { return Id3v2FieldNumber(Id3v2Rows::kYear, tag.text[Id3v2Rows::kYear]); }
// As INFO's track reads: the low 16 bits of the number ("7/12" is 7).
SHORT TrackOf(const Id3v2HeldTag& tag) {
  return (SHORT)(uint16_t)LeadingDecimal(tag.text[Id3v2Rows::kTrack]);
}

std::u16string DecimalText(LONG value) {
  // Zero stands for an unset number, so it becomes an empty text and not "0".
  if (value <= 0) return {};
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::optional<Id3v2HeldTag> ParseHeldId3v2Tag(std::vector<uint8_t> bytes) {
  Id3v2HeldTag tag;
  tag.bytes = std::move(bytes);
  Id3v2Stack stack = ParseId3v2Stack(tag.bytes);
  // One unreadable tag rejects the whole stack, even when readable tags stand before it.
  if (stack.unreadable || stack.tags.empty()) return std::nullopt;
  Id3v2Merged merged(stack);
  for (int r = 0; r < Id3v2Rows::kRowCount; ++r) tag.text[r] = std::move(merged.text[r]);
  return tag;
}

HRESULT FillFromHeldId3v2Tag(const Id3v2HeldTag& tag, AudioState& state) {
  for (const TextRow& r : kTextRows) {
    TagText& field = state.*r.member;
    // A text already in the state wins over the tag's. When an assignment fails, the fields filled
    // before it stay filled.
    if (!field.view().empty() || tag.text[r.row].empty()) continue;
    if (HRESULT hr = field.AssignWide(tag.text[r.row]); FAILED(hr)) return hr;
  }
  if (state.infoYear == 0) state.infoYear = YearOf(tag);
  if (state.infoTrack == 0) state.infoTrack = TrackOf(tag);
  return S_OK;
}

Id3v2HeldWrite PlanHeldId3v2Write(const Id3v2HeldTag& tag, const AudioState& others, const AudioState& state) {
  Id3v2HeldWrite plan;
  Id3v2Wanted wanted;
  bool changed = false;
  for (const TextRow& r : kTextRows) {
    std::u16string_view inOthers = UpToZero((others.*r.member).view());
    std::u16string_view own = UpToZero(tag.text[r.row]);
    std::u16string_view now = UpToZero((state.*r.member).view());
    // The text first shown was the one from others, or the tag's own where others had none. If now
    // still equals it, the tag keeps its own full text, so a value that came from others is not
    // copied into the tag.
    bool same = now == (inOthers.empty() ? own : inOthers);
    changed |= !same;
    wanted.text[r.row] = same ? tag.text[r.row] : std::u16string(now);
  }
  const LONG yearRead = others.infoYear ? others.infoYear : YearOf(tag);
  const bool sameYear = state.infoYear == yearRead;
  wanted.text[Id3v2Rows::kYear] = sameYear ? tag.text[Id3v2Rows::kYear] : DecimalText(state.infoYear);
  const SHORT trackRead = others.infoTrack ? others.infoTrack : TrackOf(tag);
  // Comparing numbers keeps the stored text of an untouched track: "7/12" reads as 7, so a state
  // of 7 leaves "7/12" whole, while 8 replaces it with "8".
  const bool sameTrack = state.infoTrack == trackRead;
  wanted.text[Id3v2Rows::kTrack] = sameTrack ? tag.text[Id3v2Rows::kTrack] : DecimalText(state.infoTrack);
  changed |= !sameYear || !sameTrack;
  // Without a change nothing is rendered, and the plan goes back with its default values.
  if (!changed) return plan;
  plan.tag = RenderId3v2Tag(tag.bytes, wanted, tag.bytes.size());
  plan.ok = plan.tag.has_value();
  return plan;
}

std::optional<std::vector<uint8_t>> NewHeldId3v2Tag(const AudioState& state) {
  Id3v2Wanted wanted;
  for (const TextRow& r : kTextRows) wanted.text[r.row] = std::u16string(UpToZero((state.*r.member).view()));
  wanted.text[Id3v2Rows::kYear] = DecimalText(state.infoYear);
  wanted.text[Id3v2Rows::kTrack] = DecimalText(state.infoTrack);
  return RenderId3v2Tag({}, wanted, 0);
}

}  // namespace vlm
