/*
 * Carries tag fields between an AudioState and the items of an ilst box. ReadIlstTags decodes
 * items into the state. MergeIlst goes back: WantedItems describes what each field should hold,
 * the fields that differ from the file become changes, and the old items are then walked in order
 * to be copied, replaced or dropped. kTextAtoms drives reading, merging and comparing, so a text
 * field added there takes part in all three. Items record positions, so MergeIlst needs the
 * ByteSource they were read from.
 */
#include "mp4/ilst_tags.h"

#include <algorithm>

#include "state/genres.h"
#include "vlm/codepage.h"
#include "vlm/endian.h"
#include "vlm/leading_decimal.h"

namespace vlm {
namespace {

constexpr uint32_t kFreeform = BoxType("----");
constexpr const char* kItunesMean = "com.apple.iTunes";

struct TextAtom {
  uint32_t type;
  const char* name;  // of a freeform item
  // A pointer to member, so that one loop over the table can read or write whichever field a row
  // names.
  TagText AudioState::*text;
};

constexpr TextAtom kTextAtoms[] = {
    {BoxType("\xA9" "nam"), nullptr, &AudioState::infoTitle},
    {BoxType("\xA9" "ART"), nullptr, &AudioState::infoArtist},
    {BoxType("\xA9" "alb"), nullptr, &AudioState::infoAlbum},
    {BoxType("\xA9" "cmt"), nullptr, &AudioState::infoComments},
    {BoxType("\xA9" "wrt"), nullptr, &AudioState::infoComposer},
    {BoxType("cprt"), nullptr, &AudioState::infoCopyright},
    {BoxType("\xA9" "too"), nullptr, &AudioState::infoEncodedBy},
    {BoxType("\xA9" "gen"), nullptr, &AudioState::infoGenreS},
    {kFreeform, "URL", &AudioState::infoURL},
    {kFreeform, "ORIGINAL ARTIST", &AudioState::infoOriginalArtist},
};
constexpr uint32_t kYear = BoxType("\xA9" "day");
constexpr uint32_t kTrack = BoxType("trkn");
constexpr uint32_t kGenreNumber = BoxType("gnre");

// A null name marks an ordinary atom; with a name, the freeform item must also carry the iTunes
// mean.
const IlstItem* Find(const std::vector<IlstItem>& items, uint32_t type, const char* name) {
  return name ? FindItem(items, type, kItunesMean, name) : FindItem(items, type);
}

// The first value of an item, or null.
const Mp4Data* FirstValue(const IlstItem* item) {
  return item && !item->data.empty() ? &item->data.front() : nullptr;
}

// Only the UTF-16 type selects a decoder. Every other type is tried as UTF-8 and falls back to the
// ANSI code page when that conversion gives nothing. Either way the text ends at its first zero.
std::u16string DecodeText(const Mp4Data& data) {
  std::string_view bytes((const char*)data.value.data(), data.value.size());
  if (data.type == kMp4Utf16) {
    std::u16string wide;
    // An odd last byte is dropped: 5 bytes give 2 characters.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) wide.push_back((char16_t)LoadBE16(bytes.data() + i));
    return wide.substr(0, wide.find(u'\0'));
  }
  bytes = bytes.substr(0, bytes.find('\0'));
  if (std::optional<std::u16string> wide = Utf8ToWide(bytes)) return std::move(*wide);
  return AnsiToWide(bytes);
}

std::vector<uint8_t> Utf8(std::u16string_view text) {
  std::string utf8 = WideToUtf8(text);
  return std::vector<uint8_t>(utf8.begin(), utf8.end());
}

// What an item of a field should hold: nothing for an empty field.
struct Wanted {
  uint32_t type;
  const char* name;                  // of a freeform item
  // Nothing here means that the field is empty and its items are to be removed, not that the field
  // is unchanged.
  std::optional<std::vector<uint8_t>> value;
  uint32_t dataType = kMp4Utf8;
  // Whether the file's item (null: none) already reads as the field.
  bool (*same)(const IlstItem* item, const Wanted& wanted);
  std::u16string text;               // for the text fields and the year
  int number = 0;                    // for the year and the track
};

// A missing item equals an empty field, so a file without the atom needs no change for it.
bool SameText(const IlstItem* item, const Wanted& w) {
  const Mp4Data* v = FirstValue(item);
  return v ? DecodeText(*v) == w.text : w.text.empty();
}
bool SameYear(const IlstItem* item, const Wanted& w) {
  const Mp4Data* v = FirstValue(item);
  // Years are compared as numbers, so an item with more text behind its year can still match and
  // keep its bytes.
  int32_t year = v ? LeadingDecimal(DecodeText(*v)) : 0;
  return w.number > 0 ? year == w.number : year <= 0;
}
bool SameTrack(const IlstItem* item, const Wanted& w) {
  const Mp4Data* v = FirstValue(item);
  // The track is the signed 16-bit number in bytes 2 and 3. FF FF reads as -1, which counts as no
  // track, just like a value too short to hold one.
  int track = v && v->value.size() >= 4 ? (SHORT)LoadBE16(v->value.data() + 2) : 0;
  return w.number > 0 ? track == w.number : track <= 0;
}

// Gives an entry for every managed field, changed or not; MergeIlst does the comparing. The items
// are needed only for the total of tracks, which the state does not supply.
std::vector<Wanted> WantedItems(const AudioState& state, const std::vector<IlstItem>& items) {
  std::vector<Wanted> wanted;
  for (const TextAtom& atom : kTextAtoms) {
    Wanted w{atom.type, atom.name, std::nullopt, kMp4Utf8, SameText, std::u16string(UpToZero((state.*atom.text).view()))};
    if (!w.text.empty()) w.value = Utf8(w.text);
    wanted.push_back(std::move(w));
  }
  Wanted year{kYear, nullptr, std::nullopt, kMp4Utf8, SameYear, {}, state.infoYear};
  if (state.infoYear > 0) year.value = Utf8(AnsiToWide(std::to_string(state.infoYear)));
  wanted.push_back(std::move(year));
  Wanted track{kTrack, nullptr, std::nullopt, kMp4Binary, SameTrack, {}, state.infoTrack};
  if (state.infoTrack > 0) {
    // Track 5 of 12 becomes 00 00 00 05 00 0C 00 00; without an old total, bytes 4 and 5 stay
    // zero.
    std::vector<uint8_t> pair(8, 0);
    pair[2] = (uint8_t)((uint16_t)state.infoTrack >> 8);
    pair[3] = (uint8_t)state.infoTrack;
    if (const Mp4Data* v = FirstValue(FindItem(items, kTrack)); v && v->value.size() >= 6) {
      pair[4] = v->value[4];  // the total of tracks stays
      pair[5] = v->value[5];
    }
    track.value = std::move(pair);
  }
  wanted.push_back(std::move(track));
  return wanted;
}

std::vector<uint8_t> ItemBytes(const ByteSource& bytes, const IlstItem& item) {
  // No size limit here, so pictures and large items whose values were never read are still copied
  // whole.
  return ReadWholeBox(bytes, item.box, SIZE_MAX).value_or(std::vector<uint8_t>());
}

void AppendBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

}  // namespace

std::optional<std::vector<uint8_t>> MergeIlst(const AudioState& state, const ByteSource& bytes,
                                              const std::vector<IlstItem>& items) {
  std::vector<Wanted> wanted = WantedItems(state, items);
  // The genre read from gnre counts as the file's text genre.
  const IlstItem* genreText = FindItem(items, BoxType("\xA9" "gen"));
  const IlstItem* genreNumber = FindItem(items, kGenreNumber);
  bool changed = false;
  // These point into wanted, which must not grow or move from here on. The same pointers later
  // identify a change in placed.
  std::vector<const Wanted*> changes;
  for (const Wanted& w : wanted) {
    const IlstItem* item = Find(items, w.type, w.name);
    bool same = w.same(item, w);
    if (!same && w.type == BoxType("\xA9" "gen") && !genreText && genreNumber) {
      // With only a numbered genre in the file, the state's text is compared with the name
      // ReadIlstTags would make of it. Going through the reader itself keeps both directions on
      // one rule, so a file just read does not look changed.
      AudioState read;
      ReadIlstTags(read, items);
      same = read.infoGenreS.view() == w.text;
    }
    if (!same) {
      changes.push_back(&w);
      changed = true;
    }
  }
  if (!changed) return std::nullopt;

  auto changeFor = [&](const IlstItem& item) -> const Wanted* {
    for (const Wanted* w : changes) {
      // A changed genre also claims the gnre items, so that an old number cannot outlive the new
      // or emptied text.
      bool genre = w->type == BoxType("\xA9" "gen") && item.box.type == kGenreNumber;
      if ((item.box.type == w->type || genre) &&
          (w->type != kFreeform || (item.mean == kItunesMean && item.name == w->name)))
        return w;
    }
    return nullptr;
  };
  std::vector<uint8_t> body;
  std::vector<const Wanted*> placed;
  auto render = [&](const Wanted& w) {
    AppendBytes(body, RenderItem(w.type, kItunesMean, w.name ? w.name : "", {{w.dataType, *w.value}}));
  };
  for (const IlstItem& item : items) {
    const Wanted* w = changeFor(item);
    if (!w) {
      AppendBytes(body, ItemBytes(bytes, item));
    } else if (item.box.type == kGenreNumber && w->type != kGenreNumber) {
      // The numbered genre gives way to the text genre.
    } else if (std::find(placed.begin(), placed.end(), w) != placed.end()) {
      // Only the first item of a changed key is replaced. With two artist items and a new artist,
      // the first is rendered anew and the second copied; with an emptied artist both go.
      if (w->value) AppendBytes(body, ItemBytes(bytes, item));  // a later item of the key stays
    } else {
      // Marked even when there is no value to render, so that later items of the key are
      // recognised as such.
      placed.push_back(w);
      if (w->value) render(*w);
    }
  }
  // What is left has no item of its own key in the file. A genre that was only numbered also lands
  // here, since dropping gnre does not mark it as placed.
  for (const Wanted* w : changes)
    if (w->value && std::find(placed.begin(), placed.end(), w) == placed.end()) render(*w);
  std::vector<uint8_t> ilst(8);
  StoreBE32(ilst.data(), (uint32_t)(body.size() + 8));
  StoreBE32(ilst.data() + 4, BoxType("ilst"));
  AppendBytes(ilst, body);
  return ilst;
}

// Zero and negative years or tracks all mean none, so 0 and -1 compare as equal.
bool SameIlstFields(const AudioState& a, const AudioState& b) {
  for (const TextAtom& atom : kTextAtoms)
    if (UpToZero((a.*atom.text).view()) != UpToZero((b.*atom.text).view())) return false;
  return (a.infoYear > 0 ? a.infoYear : 0) == (b.infoYear > 0 ? b.infoYear : 0) &&
         (a.infoTrack > 0 ? a.infoTrack : 0) == (b.infoTrack > 0 ? b.infoTrack : 0);
}

// A field without a usable item keeps what the state held before, so the caller decides what it
// starts from. infoGenre is the exception: it is set anew on every call.
void ReadIlstTags(AudioState& state, const std::vector<IlstItem>& items) {
  for (const TextAtom& atom : kTextAtoms)
    if (const Mp4Data* value = FirstValue(Find(items, atom.type, atom.name)))
      (state.*atom.text).AssignWide(DecodeText(*value));
  if (const Mp4Data* year = FirstValue(FindItem(items, kYear))) state.infoYear = LeadingDecimal(DecodeText(*year));
  if (const Mp4Data* track = FirstValue(FindItem(items, kTrack)); track && track->value.size() >= 4)
    state.infoTrack = (SHORT)LoadBE16(track->value.data() + 2);
  state.infoGenre = kGenreOther;
  const Mp4Data* number = FirstValue(FindItem(items, kGenreNumber));
  // The number is used only when the text genre is empty, so the text wins when a file has both.
  if (state.infoGenreS.view().empty() && number && number->value.size() >= 2) {
    // A stored 18 becomes index 17; a stored 0 becomes -1 and fails the range check below.
    int genre = LoadBE16(number->value.data()) - 1;  // gnre counts from 1
    if (genre >= 0 && genre < kGenreCount) {
      state.infoGenreS.AssignAnsi(GenreName(genre));
      state.infoGenre = (SHORT)genre;
    }
  } else {
    int genre = GenreIndexOf(WideToAnsi(state.infoGenreS.view()).c_str());
    // A text that is not in the genre list stays in infoGenreS, with the index left at
    // kGenreOther.
    if (genre >= 0 && genre < kGenreCount) state.infoGenre = (SHORT)genre;
  }
}

}  // namespace vlm
