/*
 * Collects the texts of INFO lists and DISP chunks, then turns them into tag fields. ReadInfoList
 * and ReadDisp store raw bytes in an InfoTags through ReadStoredText; decoding waits until
 * SourceOf has chosen the entry that feeds a field. That choice depends on a layout flag passed in
 * by the caller, which IsDispLayout can supply. EncodeInfoText goes the other way, from text to
 * bytes for a file.
 */
#include "common/riff_info.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "vlm/chunk_walk.h"
#include "vlm/codepage.h"
#include "vlm/endian.h"
#include "vlm/leading_decimal.h"
#include "vlm/year_text.h"

namespace vlm::riffinfo {
namespace {

// ReadInfoList stores no other ids, so an id added to FixedId or SourceOf must be added here as
// well.
constexpr FOURCC kKnownIds[] = {FourCC("IART"), FourCC("ICMT"), FourCC("ICOP"), kInam, kIprd,
                                FourCC("IGNR"), FourCC("ISFT"), FourCC("ICMS"), FourCC("IURL"),
                                FourCC("IOAR"), kItrk,          kIprt,          kIcrd};

// The id of a field that is the same in both layouts.
FOURCC FixedId(TagField f) {
  switch (f) {
    case TagField::Artist: return FourCC("IART");
    case TagField::Comments: return FourCC("ICMT");
    case TagField::Copyright: return FourCC("ICOP");
    case TagField::GenreS: return FourCC("IGNR");
    case TagField::EncodedBy: return FourCC("ISFT");
    case TagField::Composer: return FourCC("ICMS");
    case TagField::URL: return FourCC("IURL");
    case TagField::OriginalArtist: return FourCC("IOAR");
    case TagField::Year: return kIcrd;
    // Title, Album and Track depend on the layout; SourceOf handles them before it falls back to
    // this function.
    default: return 0;
  }
}

// A cut text may end inside a UTF-8 sequence; the sequence goes, so that the
// rest still reads as UTF-8.
void DropPartialSequence(std::string& s) {
  // Steps back over the trailing continuation bytes to the lead byte and cuts there: "ab" E2 82
  // has n = 4 and back = 1, and is resized to 2. A sequence that is complete at the cut is dropped
  // too.
  size_t n = s.size(), back = 0;
  while (back < 4 && back < n && ((uint8_t)s[n - 1 - back] & 0xC0) == 0x80) ++back;
  if (back < n && back < 4 && (uint8_t)s[n - 1 - back] >= 0xC0) s.resize(n - 1 - back);
}

}  // namespace

// Track and Year are not listed because they are numbers, which AssignTags sets separately.
std::span<const TextField> TextFields() {
  static const TextField kFields[] = {
      {TagField::Artist, &AudioState::infoArtist},       {TagField::Comments, &AudioState::infoComments},
      {TagField::Copyright, &AudioState::infoCopyright}, {TagField::Title, &AudioState::infoTitle},
      {TagField::Album, &AudioState::infoAlbum},         {TagField::GenreS, &AudioState::infoGenreS},
      {TagField::EncodedBy, &AudioState::infoEncodedBy}, {TagField::Composer, &AudioState::infoComposer},
      {TagField::URL, &AudioState::infoURL},             {TagField::OriginalArtist, &AudioState::infoOriginalArtist},
  };
  return kFields;
}

bool IsKnownInfoId(FOURCC id) {
  for (FOURCC k : kKnownIds)
    if (k == id) return true;
  return false;
}

const StoredText* InfoTags::Find(FOURCC id) const {
  for (const auto& e : entries)
    if (e.first == id) return &e.second;
  return nullptr;
}

// A repeated id gets its existing slot, so the later text replaces the earlier one. The reference
// holds only until the next new id, which may move the entries.
StoredText& InfoTags::Slot(FOURCC id) {
  for (auto& e : entries)
    if (e.first == id) return e.second;
  entries.emplace_back(id, StoredText());
  return entries.back().second;
}

bool InfoTags::UsesUtf8() const {
  for (const auto& e : entries)
    if (IsUtf8Text(e.second.bytes)) return true;
  return disp.present && IsUtf8Text(disp.bytes);
}

bool ReadStoredText(RiffFile& f, const ChunkInfo& within, StoredText* text) {
  // Bounded by the file as well as the chunk, so that a chunk size larger than the file does not
  // count as text left to read.
  uint64_t end = std::min(within.dataEnd(), f.length());
  uint64_t left = f.position() < end ? end - f.position() : 0;
  StoredText t;
  t.present = true;
  t.at = f.position();
  t.dataEnd = within.dataEnd();
  std::vector<uint8_t> bytes((size_t)std::min<uint64_t>(left, kMaxTextBytes));
  int64_t got = f.Read(within, bytes.data(), bytes.size());
  if (got < 0) return false;
  bytes.resize((size_t)got);
  t.bytes = TextOf(bytes);
  // Equal sizes mean TextOf met no zero byte. With 3 MiB left and no zero in the first 1 MiB the
  // text is cut; with a zero at byte 10 it is not, however much follows.
  t.cut = t.bytes.size() == bytes.size() && left > bytes.size();
  if (t.cut) DropPartialSequence(t.bytes);
  *text = std::move(t);
  return true;
}

bool ReadInfoList(RiffFile& f, const ChunkInfo& list, InfoTags* tags, std::vector<ChunkInfo>* unknown) {
  // An entry reaching past its list ends the list.
  ChunkWalk entries(f.bytes(), list);
  ChunkInfo sub;
  while (entries.Next(&sub)) {
    if (IsKnownInfoId(sub.id)) {
      StoredText t;
      // ReadStoredText starts at the current position, not at the chunk's start.
      f.Seek(sub.dataOffset);
      bool read = ReadStoredText(f, sub, &t);
      // The numbers are taken from whatever arrived.
      if (!read && sub.id != kIcrd && sub.id != kItrk && sub.id != kIprt) return false;
      // A failed read leaves t untouched, so a number entry that could not be read is stored as
      // empty and not present.
      tags->Slot(sub.id) = std::move(t);
    } else if (unknown) {
      unknown->push_back(sub);
    }
  }
  return true;
}

bool ReadDisp(RiffFile& f, const ChunkInfo& disp, InfoTags* tags) {
  f.Seek(disp.dataOffset);
  uint8_t type[4];
  if (disp.size < 4) return true;
  int64_t got = f.Read(disp, type, 4);
  if (got < 0) return false;
  if (got < 4 || LoadLE32(type) != kDispText) return true;
  // The position is now past the 4 type bytes, where the text begins.
  return ReadStoredText(f, disp, &tags->disp);
}

bool IsDispLayout(const InfoTags& tags) {
  if (!tags.disp.present || tags.Find(kIprd)) return false;
  const StoredText* inam = tags.Find(kInam);
  // Compared after decoding, so one title stored in two encodings counts as equal. DISP "Song"
  // with INAM "Live" gives the component's layout, with "Live" as the album; "Song" in both does
  // not.
  return !inam || DecodeInfoText(inam->bytes) != DecodeInfoText(tags.disp.bytes);
}

const StoredText* SourceOf(const InfoTags& tags, TagField field, bool dispLayout) {
  switch (field) {
    case TagField::Title:
      if (dispLayout) return &tags.disp;
      if (const StoredText* inam = tags.Find(kInam)) return inam;
      return tags.disp.present ? &tags.disp : nullptr;
    case TagField::Album:
      return tags.Find(dispLayout ? kInam : kIprd);
    case TagField::Track:
      if (const StoredText* itrk = tags.Find(kItrk)) return itrk;
      // ITRK serves both layouts, IPRT only the conventional one.
      return dispLayout ? nullptr : tags.Find(kIprt);
    default:
      return tags.Find(FixedId(field));
  }
}

std::u16string DecodedText(const StoredText* source) {
  return source && source->present ? DecodeInfoText(source->bytes) : std::u16string();
}

// A text field without a source keeps its value in the state. The first failed assignment returns
// at once, leaving the earlier fields set and the year and track not reached.
HRESULT AssignTags(const InfoTags& tags, bool dispLayout, AudioState& state) {
  for (const TextField& f : TextFields()) {
    const StoredText* src = SourceOf(tags, f.field, dispLayout);
    if (!src || !src->present) continue;
    HRESULT hr = (state.*f.member).AssignWide(DecodeInfoText(src->bytes));
    if (FAILED(hr)) return hr;
  }
  if (const StoredText* year = SourceOf(tags, TagField::Year, dispLayout)) state.infoYear = YearOfText(year->bytes);
  if (const StoredText* track = SourceOf(tags, TagField::Track, dispLayout))
    state.infoTrack = (SHORT)(uint16_t)LeadingDecimal(track->bytes);
  return S_OK;
}

bool IsUtf8Text(std::string_view bytes) {
  bool high = false;
  for (char c : bytes)
    if ((uint8_t)c >= 0x80) {
      high = true;
      break;
    }
  // Plain ASCII gives false, so it does not make UsesUtf8 hold for a file.
  return high && Utf8ToWide(bytes).has_value();
}

std::u16string DecodeInfoText(std::string_view bytes) {
  if (IsUtf8Text(bytes)) return *Utf8ToWide(bytes);
  return AnsiToWide(bytes);
}

std::string EncodeInfoText(std::u16string_view text, bool fileUsesUtf8) {
  if (!fileUsesUtf8) {
    // Code page bytes that happen to form UTF-8 would read back as UTF-8.
    if (auto ansi = WideToAnsiExact(text); ansi && !IsUtf8Text(*ansi) && ansi->find('\0') == std::string::npos)
      return *ansi;
  }
  // In code page 1252, "Ã©" becomes the bytes C3 A9, which would read back as "é"; such a text is
  // stored as UTF-8 instead.
  return WideToUtf8(text);
}

std::string TextOf(std::span<const uint8_t> bytes) {
  // An empty span may have a null data pointer, which must not reach memchr.
  if (bytes.empty()) return std::string();
  const void* zero = std::memchr(bytes.data(), 0, bytes.size());
  size_t n = zero ? (size_t)(static_cast<const uint8_t*>(zero) - bytes.data()) : bytes.size();
  return std::string(reinterpret_cast<const char*>(bytes.data()), n);
}

}  // namespace vlm::riffinfo
