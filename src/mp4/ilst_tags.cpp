#include "mp4/ilst_tags.h"

#include "state/genres.h"
#include "vlm/codepage.h"
#include "vlm/endian.h"
#include "vlm/leading_decimal.h"

namespace vlm {
namespace {

constexpr uint32_t kFreeform = FourCC("----");
constexpr const char* kItunesMean = "com.apple.iTunes";

struct TextAtom {
  uint32_t type;
  const char* name;  // of a freeform item
  TagText AudioState::*text;
};

constexpr TextAtom kTextAtoms[] = {
    {FourCC("\xA9" "nam"), nullptr, &AudioState::infoTitle},
    {FourCC("\xA9" "ART"), nullptr, &AudioState::infoArtist},
    {FourCC("\xA9" "alb"), nullptr, &AudioState::infoAlbum},
    {FourCC("\xA9" "cmt"), nullptr, &AudioState::infoComments},
    {FourCC("\xA9" "wrt"), nullptr, &AudioState::infoComposer},
    {FourCC("cprt"), nullptr, &AudioState::infoCopyright},
    {FourCC("\xA9" "too"), nullptr, &AudioState::infoEncodedBy},
    {FourCC("\xA9" "gen"), nullptr, &AudioState::infoGenreS},
    {kFreeform, "URL", &AudioState::infoURL},
    {kFreeform, "ORIGINAL ARTIST", &AudioState::infoOriginalArtist},
};
constexpr uint32_t kYear = FourCC("\xA9" "day");
constexpr uint32_t kTrack = FourCC("trkn");
constexpr uint32_t kGenreNumber = FourCC("gnre");

const IlstItem* Find(const std::vector<IlstItem>& items, uint32_t type, const char* name) {
  return name ? FindItem(items, type, kItunesMean, name) : FindItem(items, type);
}

// The first value of an item, or null.
const Mp4Data* FirstValue(const IlstItem* item) {
  return item && !item->data.empty() ? &item->data.front() : nullptr;
}

std::u16string DecodeText(const Mp4Data& data) {
  std::string_view bytes((const char*)data.value.data(), data.value.size());
  if (data.type == kMp4Utf16) {
    std::u16string wide;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) wide.push_back((char16_t)LoadBE16(bytes.data() + i));
    return wide.substr(0, wide.find(u'\0'));
  }
  bytes = bytes.substr(0, bytes.find('\0'));
  if (std::optional<std::u16string> wide = Utf8ToWide(bytes)) return std::move(*wide);
  return AnsiToWide(bytes);
}

}  // namespace

void ReadIlstTags(AudioState& state, const std::vector<IlstItem>& items) {
  for (const TextAtom& atom : kTextAtoms)
    if (const Mp4Data* value = FirstValue(Find(items, atom.type, atom.name)))
      (state.*atom.text).AssignWide(DecodeText(*value));
  if (const Mp4Data* year = FirstValue(FindItem(items, kYear))) state.infoYear = LeadingDecimal(DecodeText(*year));
  if (const Mp4Data* track = FirstValue(FindItem(items, kTrack)); track && track->value.size() >= 4)
    state.infoTrack = (SHORT)LoadBE16(track->value.data() + 2);
  state.infoGenre = kGenreOther;
  const Mp4Data* number = FirstValue(FindItem(items, kGenreNumber));
  if (state.infoGenreS.view().empty() && number && number->value.size() >= 2) {
    int genre = LoadBE16(number->value.data()) - 1;  // gnre counts from 1
    if (genre >= 0 && genre < kGenreCount) {
      state.infoGenreS.AssignAnsi(GenreName(genre));
      state.infoGenre = (SHORT)genre;
    }
  } else {
    int genre = GenreIndexOf(WideToAnsi(state.infoGenreS.view()).c_str());
    if (genre >= 0 && genre < kGenreCount) state.infoGenre = (SHORT)genre;
  }
}

}  // namespace vlm
