#include "aiff/aiff_write_plan.h"

#include <algorithm>

#include "aiff/aiff_chunk_ids.h"
#include "aiff/aiff_id3_chunk.h"
#include "aiff/aiff_markers.h"
#include "aiff/aiff_text_chunks.h"
#include "common/riff_info.h"
#include "vlm/codepage.h"
#include "vlm/growth_padding.h"

namespace vlm::aiff {
namespace {

constexpr uint32_t kMaxInstBytes = 4096;

bool SameText(const TagText& a, const TagText& b) { return UpToZero(a.view()) == UpToZero(b.view()); }

// A text chunk's data: the text, then zeros (readers take a text up to its
// first zero) to the old chunk's size when it fits there, so that the chunk
// is patched in place, else room for the next change to fit.
std::vector<uint8_t> TextChunkData(const std::string& text, const ChunkInfo* old) {
  std::vector<uint8_t> data(text.begin(), text.end());
  const uint64_t size = old && old->size >= text.size() ? old->size : text.size() + GrowthPadding(text.size());
  data.resize((size_t)size, 0);
  return data;
}

// Fields the text chunks cannot hold (all but title, artist, copyright and
// comments) that the host changed to a value.
bool NeedsId3(const AudioState& asRead, const AudioState& state) {
  TagText AudioState::* const others[] = {&AudioState::infoAlbum,     &AudioState::infoGenreS,
                                          &AudioState::infoComposer,  &AudioState::infoURL,
                                          &AudioState::infoEncodedBy, &AudioState::infoOriginalArtist};
  for (TagText AudioState::*m : others)
    if (!SameText(asRead.*m, state.*m) && !UpToZero((state.*m).view()).empty()) return true;
  return (state.infoYear != asRead.infoYear && state.infoYear > 0) ||
         (state.infoTrack != asRead.infoTrack && state.infoTrack > 0);
}

bool UsesUtf8(const ByteSource& bytes, const AiffLayout& layout) {
  for (const ChunkInfo& c : layout.texts)
    if (riffinfo::IsUtf8Text(riffinfo::TextOf(ReadChunkData(bytes, c, riffinfo::kMaxTextBytes)))) return true;
  return false;
}

class Planner {
 public:
  Planner(const ByteSource& bytes, const AiffLayout& layout, const AudioState& asRead, const AudioState& state)
      : bytes_(bytes), layout_(layout), asRead_(asRead), state_(state), utf8_(UsesUtf8(bytes, layout)) {}

  AiffWritePlan Plan() {
    PlanId3();
    if (plan_.refused.empty()) PlanTexts();
    if (plan_.refused.empty()) PlanMarkers();
    return std::move(plan_);
  }

 private:
  void PlanId3();
  void PlanTexts();
  void PlanMarkers();
  std::string Encode(std::u16string_view text) const { return riffinfo::EncodeInfoText(text, utf8_); }

  const ByteSource& bytes_;
  const AiffLayout& layout_;
  const AudioState& asRead_;
  const AudioState& state_;
  const bool utf8_;
  bool hasId3_ = false;
  AiffWritePlan plan_;
};

void Planner::PlanId3() {
  if (layout_.id3) {
    const ChunkInfo& c = *layout_.id3;
    if (std::optional<Id3v2HeldTag> tag = ReadId3Chunk(bytes_, c)) {
      hasId3_ = true;
      // What the read gave is the tag's own where it has a field, the text chunks' elsewhere.
      Id3v2HeldWrite w = PlanHeldId3v2Write(*tag, asRead_, state_);
      if (!w.ok) plan_.refused = "the ID3v2 tag of the ID3 chunk cannot be written";
      else if (w.tag) plan_.changed.push_back({c, std::move(*w.tag)});
      return;
    }
  }
  if (!NeedsId3(asRead_, state_)) return;
  // A second ID3 chunk would not be read behind one that cannot be.
  if (layout_.id3) {
    plan_.refused = "the ID3 chunk cannot be read, and a changed field has no other place";
    return;
  }
  std::optional<std::vector<uint8_t>> tag = NewHeldId3v2Tag(state_);
  if (!tag) {
    plan_.refused = "the new ID3v2 tag cannot be rendered";
    return;
  }
  hasId3_ = true;
  plan_.added.push_back({kId3Upper, std::move(*tag)});
}

void Planner::PlanTexts() {
  for (const TextChunkField& f : TextChunkFields()) {
    const TagText& now = state_.*f.member;
    if (SameText(asRead_.*f.member, now)) continue;
    const std::u16string_view text = UpToZero(now.view());
    auto it = std::find_if(layout_.texts.begin(), layout_.texts.end(), [&](const ChunkInfo& c) { return c.id == f.id; });
    if (it != layout_.texts.end()) {
      if (text.empty()) plan_.changed.push_back({*it, std::nullopt});
      else plan_.changed.push_back({*it, TextChunkData(Encode(text), &*it)});
    } else if (!hasId3_ && !text.empty()) {
      plan_.added.push_back({f.id, TextChunkData(Encode(text), nullptr)});
    }
  }
}

void Planner::PlanMarkers() {
  if (state_.cues.Fingerprint() == asRead_.cues.Fingerprint()) return;
  std::vector<CueMark> cues;
  for (const CCuePoint* c = state_.cues.head(); c; c = c->next) {
    cues.push_back({c->position, Encode(UpToZero(BstrView(c->label.get())))});
  }
  std::vector<Marker> old;
  if (layout_.mark) old = ParseMarkers(ReadChunkData(bytes_, *layout_.mark, kMaxMarkBytes)).markers;
  std::optional<std::vector<Marker>> markers = AssignMarkerIds(cues, old);
  if (!markers) {
    plan_.refused = "more cue points than a MARK chunk can hold";
    return;
  }
  if (layout_.mark) {
    if (markers->empty()) plan_.changed.push_back({*layout_.mark, std::nullopt});
    else plan_.changed.push_back({*layout_.mark, RenderMarkers(*markers)});
  } else if (!markers->empty()) {
    plan_.added.push_back({kMark, RenderMarkers(*markers)});
  }
  // INST holds 20 bytes; a larger one is no instrument this writer knows and stays.
  if (layout_.inst && layout_.inst->size <= kMaxInstBytes) {
    std::vector<uint8_t> inst = ReadChunkData(bytes_, *layout_.inst, layout_.inst->size);
    if (inst.size() == layout_.inst->size && KeepLoopsValid(inst, *markers))
      plan_.changed.push_back({*layout_.inst, std::move(inst)});
  }
}

}  // namespace

bool AiffWritePlan::inPlace() const {
  return added.empty() && std::all_of(changed.begin(), changed.end(), [](const ChunkChange& c) {
           return c.data && c.data->size() == c.chunk.size;
         });
}

AiffWritePlan PlanAiffWrite(const ByteSource& bytes, const AiffLayout& layout, const AudioState& asRead,
                            const AudioState& state) {
  return Planner(bytes, layout, asRead, state).Plan();
}

}  // namespace vlm::aiff
