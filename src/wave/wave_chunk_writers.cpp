#include "wave/wave_chunk_writers.h"

#include <string>
#include <vector>

#include "state/tag_text.h"
#include "vlm/codepage.h"
#include "vlm/endian.h"
#include "wave/info_fields.h"
#include "wave/wave_chunk_ids.h"

namespace vlm {
namespace {

using namespace wave;

// 8-bit text with its zero byte, up to the first zero character.
std::string ZeroTerminated(std::u16string_view text) {
  std::string s = WideToAnsi(UpToZero(text));
  s.push_back('\0');
  return s;
}

bool WriteChunk(RiffFile& out, FOURCC id, std::span<const uint8_t> head, std::string_view tail) {
  ChunkInfo ck;
  ck.id = id;
  return out.CreateChunk(&ck, false) && out.Write(head.data(), head.size()) &&
         out.Write(tail.data(), tail.size()) && out.Ascend(&ck);
}

std::u16string Digits(LONG n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

bool WriteCarried(RiffFile& out, std::span<const SubChunk> carried) {
  for (const SubChunk& c : carried)
    if (!WriteChunk(out, c.id, c.data, {})) return false;
  return true;
}

}  // namespace

void WriteInfoEntry(RiffFile& out, const char* id, std::u16string_view text) {
  if (UpToZero(text).empty()) return;
  WriteChunk(out, StringToFourCC(id), {}, ZeroTerminated(text));
}

int WriteInfoList(RiffFile& out, const AudioState& state, std::span<const SubChunk> carried) {
  ChunkInfo list;
  list.type = kInfo;
  if (!out.CreateChunk(&list, true)) return 0;
  for (const InfoTextField& f : InfoTextFields()) WriteInfoEntry(out, f.id, (state.*f.field).view());
  WriteInfoEntry(out, "ITRK", state.infoTrack > 0 ? Digits(state.infoTrack) : std::u16string());
  WriteInfoEntry(out, "ICRD", state.infoYear > 0 ? Digits(state.infoYear) : std::u16string());
  if (!WriteCarried(out, carried) || !out.Ascend(&list)) return 0;
  if (UpToZero(state.infoTitle.view()).empty()) return 1;
  uint8_t type[4];
  StoreLE32(type, kDispText);
  return WriteChunk(out, kDisp, type, ZeroTerminated(state.infoTitle.view())) ? 1 : 0;
}

bool WriteCueChunks(RiffFile& out, CCueList& cues, std::span<const SubChunk> carried) {
  const int32_t count = cues.count();
  if (count > 0) {
    std::vector<uint8_t> records(4 + (size_t)count * kCueRecordSize, 0);
    StoreLE32(records.data(), (uint32_t)count);
    uint32_t id = 1;
    for (CCuePoint* c = cues.head(); c && id <= (uint32_t)count; c = c->next, ++id) {
      uint8_t* r = records.data() + 4 + (id - 1) * kCueRecordSize;
      StoreLE32(r, id);
      StoreLE32(r + 4, c->position);
      StoreLE32(r + 8, kData);
      StoreLE32(r + 20, c->position);  // sample offset; chunk and block start stay 0
    }
    if (!WriteChunk(out, kCue, records, {})) return false;
  }
  if (count == 0 && carried.empty()) return true;

  ChunkInfo list;
  list.type = kAdtl;
  if (!out.CreateChunk(&list, true)) return false;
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
    if (!WriteChunk(out, kLtxt, fixed, c->text ? ZeroTerminated(BstrView(c->text)) : std::string()))
      return false;
  }
  // Notes, then labels, each run in list order.
  for (bool notes : {true, false}) {
    id = 1;
    for (CCuePoint* c = cues.head(); c; c = c->next, ++id) {
      BSTR s = notes ? c->note : c->label;
      if (!s) continue;
      uint8_t ident[4];
      StoreLE32(ident, id);
      if (!WriteChunk(out, notes ? kNote : kLabl, ident, ZeroTerminated(BstrView(s)))) return false;
    }
  }
  if (!WriteCarried(out, carried) || !out.Ascend(&list)) return false;
  cues.SetCurrent(count);
  return true;
}

}  // namespace vlm
