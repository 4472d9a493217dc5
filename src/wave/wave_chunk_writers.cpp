#include "wave/wave_chunk_writers.h"

#include <string>

#include "state/tag_text.h"
#include "vlm/codepage.h"
#include "vlm/endian.h"
#include "vlm/leading_decimal.h"
#include "vlm/year_text.h"
#include "wave/wave_chunk_ids.h"

namespace vlm {
namespace {

using namespace wave;

// The bytes of one entry's text: the file's own, or the new text encoded.
struct EntryText {
  bool present = false;
  std::string bytes;         // with its zero byte
  const StoredText* kept = nullptr;
};

void Emit(ChunkRender& out, const EntryText& t) {
  // A text cut on reading is carried over whole, as the file holds it.
  if (t.kept && t.kept->cut) {
    out.AppendRange(t.kept->at, t.kept->dataEnd - t.kept->at);
    return;
  }
  out.Append(t.bytes);
}

class InfoWriter {
 public:
  InfoWriter(const WaveLayout& layout)
      : tags_(layout.tags), dispLayout_(IsDispLayout(layout.tags)), utf8_(layout.tags.UsesUtf8()) {}

  bool dispLayout() const { return dispLayout_; }

  EntryText Text(TagField field, std::u16string_view value) const {
    EntryText t;
    value = UpToZero(value);
    if (value.empty()) return t;
    t.present = true;
    const StoredText* source = SourceOf(tags_, field, dispLayout_);
    if (source && source->present && DecodedText(source) == value) {
      t.kept = source;
      t.bytes = source->bytes;
    } else {
      t.bytes = EncodeInfoText(value, utf8_);
    }
    t.bytes.push_back('\0');
    return t;
  }

  EntryText Number(TagField field, LONG value) const {
    EntryText t;
    const StoredText* source = SourceOf(tags_, field, dispLayout_);
    if (source && source->present) {
      LONG now = field == TagField::Year ? YearOfText(source->bytes) : LeadingDecimal(source->bytes);
      if (field == TagField::Track) now = (SHORT)(uint16_t)now;
      // "2003-05-01" and "7/12" stay as they are while the number does.
      if (now == value) {
        t.present = true;
        t.kept = source;
        t.bytes = source->bytes + '\0';
        return t;
      }
    }
    if (value <= 0) return t;
    t.present = true;
    t.bytes = std::to_string(value) + '\0';
    return t;
  }

 private:
  const InfoTags& tags_;
  bool dispLayout_;
  bool utf8_;
};

bool WriteEntry(ChunkRender& out, FOURCC id, const EntryText& t) {
  if (!t.present) return true;
  out.Begin(id);
  Emit(out, t);
  return out.End();
}

bool WriteDisp(ChunkRender& out, const EntryText& title) {
  out.Begin(kDisp);
  uint8_t type[4];
  StoreLE32(type, kDispText);
  out.Append(type, 4);
  if (title.present) Emit(out, title);
  else out.Append("", 1);
  return out.End();
}

// 8-bit text with its zero byte, up to the first zero character.
std::string ZeroTerminated(std::u16string_view text) {
  std::string s = WideToAnsi(UpToZero(text));
  s.push_back('\0');
  return s;
}

bool WriteChunk(ChunkRender& out, FOURCC id, const void* head, size_t headSize, std::string_view tail) {
  out.Begin(id);
  out.Append(head, headSize);
  out.Append(tail);
  return out.End();
}

}  // namespace

bool WriteInfoList(ChunkRender& out, const AudioState& state, const WaveLayout& layout) {
  InfoWriter w(layout);
  const bool disp = w.dispLayout();
  auto text = [&](TagField f, const TagText& field) { return w.Text(f, field.view()); };
  const EntryText title = text(TagField::Title, state.infoTitle);
  const EntryText album = text(TagField::Album, state.infoAlbum);
  out.BeginList(kInfo);
  bool ok = WriteEntry(out, FourCC("IART"), text(TagField::Artist, state.infoArtist)) &&
            WriteEntry(out, FourCC("ICMT"), text(TagField::Comments, state.infoComments)) &&
            WriteEntry(out, FourCC("ICOP"), text(TagField::Copyright, state.infoCopyright));
  if (disp) {
    // The album as INAM; when it equals the title, IPRD too, and the file
    // then reads in the other layout with the same title and album.
    ok = ok && WriteEntry(out, kInam, album);
    if (album.present && UpToZero(state.infoAlbum.view()) == UpToZero(state.infoTitle.view()))
      ok = ok && WriteEntry(out, kIprd, album);
  } else {
    ok = ok && WriteEntry(out, kInam, title) && WriteEntry(out, kIprd, album);
  }
  ok = ok && WriteEntry(out, FourCC("IGNR"), text(TagField::GenreS, state.infoGenreS)) &&
       WriteEntry(out, FourCC("ISFT"), text(TagField::EncodedBy, state.infoEncodedBy)) &&
       WriteEntry(out, FourCC("ICMS"), text(TagField::Composer, state.infoComposer)) &&
       WriteEntry(out, FourCC("IURL"), text(TagField::URL, state.infoURL)) &&
       WriteEntry(out, FourCC("IOAR"), text(TagField::OriginalArtist, state.infoOriginalArtist));
  // The track goes under the id the file uses: ITRK in this component's
  // layout, else the one the file has, IPRT for a new one.
  FOURCC trackId = disp || layout.tags.Find(kItrk) ? kItrk : kIprt;
  ok = ok && WriteEntry(out, trackId, w.Number(TagField::Track, state.infoTrack)) &&
       WriteEntry(out, kIcrd, w.Number(TagField::Year, state.infoYear));
  for (const ChunkInfo& c : layout.carriedInfo) out.AppendChunk(c);
  // IPRT is no field of this component's layout: it stays as it was.
  if (const StoredText* iprt = layout.tags.Find(kIprt); disp && iprt)
    out.AppendChunk(ChunkInfo{kIprt, (uint32_t)(iprt->dataEnd - iprt->at), 0, iprt->at, 0});
  if (!ok || !out.End()) return false;
  // This component's layout always has its DISP, to stay recognisable; in
  // the other one DISP repeats the title for readers that look there.
  if (disp) return WriteDisp(out, title);
  return !title.present || WriteDisp(out, title);
}

bool WriteCueChunks(ChunkRender& out, const CCueList& cues, const WaveLayout& layout) {
  const int32_t count = cues.count();
  if (count > 0) {
    out.Begin(kCue);
    uint8_t n[4];
    StoreLE32(n, (uint32_t)count);
    out.Append(n, 4);
    uint32_t id = 1;
    for (CCuePoint* c = cues.head(); c && id <= (uint32_t)count; c = c->next, ++id) {
      uint8_t r[kCueRecordSize] = {};
      StoreLE32(r, id);
      StoreLE32(r + 4, c->position);
      StoreLE32(r + 8, kData);
      StoreLE32(r + 20, c->position);  // sample offset; chunk and block start stay 0
      out.Append(r, sizeof r);
    }
    if (!out.End()) return false;
  }
  if (count == 0 && layout.carriedAdtl.empty()) return true;

  out.BeginList(kAdtl);
  uint32_t id = 1;
  for (CCuePoint* c = cues.head(); c; c = c->next, ++id) {
    uint8_t fixed[kLtxtFixedSize] = {};
    StoreLE32(fixed, id);
    StoreLE32(fixed + 4, c->length);
    StoreLE32(fixed + 8, FourCC("rgn "));
    StoreLE16(fixed + 12, c->country);
    StoreLE16(fixed + 14, c->language);
    StoreLE16(fixed + 16, c->dialect);
    StoreLE16(fixed + 18, c->codePage);
    if (!WriteChunk(out, kLtxt, fixed, sizeof fixed, c->text.get() ? ZeroTerminated(c->text.view()) : std::string()))
      return false;
  }
  // Notes, then labels, each run in list order.
  for (bool notes : {true, false}) {
    id = 1;
    for (CCuePoint* c = cues.head(); c; c = c->next, ++id) {
      BSTR s = notes ? c->note.get() : c->label.get();
      if (!s) continue;
      uint8_t ident[4];
      StoreLE32(ident, id);
      if (!WriteChunk(out, notes ? kNote : kLabl, ident, 4, ZeroTerminated(BstrView(s)))) return false;
    }
  }
  for (const ChunkInfo& c : layout.carriedAdtl) out.AppendChunk(c);
  return out.End();
}

}  // namespace vlm
