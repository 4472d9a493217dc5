// The WMA bridge: WMA files are read and written through the WMA metadata
// component held in the state, in the order of calls that component expects.
#include "wma/wma_format.h"

#include <cerrno>
#include <string>

#include "state/tag_text.h"
#include "vlm/codepage.h"
#include "vlm/leading_decimal.h"
#include "vlm/unknown.h"
#include "vlm/year_text.h"
#include "vlmsonometa2/wma_metadata.h"

namespace vlm {
namespace {

using StringGetter = HRESULT (IWmaMetadata::*)(BSTR*);
using StringSetter = HRESULT (IWmaMetadata::*)(BSTR);

struct TagBridge {
  StringGetter get;
  StringSetter put;
  TagText AudioState::*field;
};

// The ten texts, in the order the component's calls follow.
const TagBridge kTags[] = {
    {&IWmaMetadata::get_Album, &IWmaMetadata::put_Album, &AudioState::infoAlbum},
    {&IWmaMetadata::get_Artist, &IWmaMetadata::put_Artist, &AudioState::infoArtist},
    {&IWmaMetadata::get_Comments, &IWmaMetadata::put_Comments, &AudioState::infoComments},
    {&IWmaMetadata::get_Copyright, &IWmaMetadata::put_Copyright, &AudioState::infoCopyright},
    {&IWmaMetadata::get_Genre, &IWmaMetadata::put_Genre, &AudioState::infoGenreS},
    {&IWmaMetadata::get_Title, &IWmaMetadata::put_Title, &AudioState::infoTitle},
    {&IWmaMetadata::get_URL, &IWmaMetadata::put_URL, &AudioState::infoURL},
    {&IWmaMetadata::get_EncodedBy, &IWmaMetadata::put_EncodedBy, &AudioState::infoEncodedBy},
    {&IWmaMetadata::get_Composer, &IWmaMetadata::put_Composer, &AudioState::infoComposer},
    {&IWmaMetadata::get_OriginalArtist, &IWmaMetadata::put_OriginalArtist, &AudioState::infoOriginalArtist},
};

// The number a returned string reads as; false when none came back.
bool GetNumberText(IWmaMetadata* wma, StringGetter get, LONG* value, int32_t (*number)(std::u16string_view)) {
  Bstr s;
  (wma->*get)(s.out());
  if (!s.get()) return false;
  *value = number(s.view());
  return true;
}

// 0 is no number: it empties the tag rather than storing a date or track 0.
void PutNumberText(IWmaMetadata* wma, StringSetter put, LONG value) {
  std::string digits = value == 0 ? std::string() : std::to_string(value);
  Bstr text(std::u16string(digits.begin(), digits.end()));
  (wma->*put)(text.get());
}

// SaveFile's result as the writer's outcome.
WriteOutcome OutcomeOfSave(HRESULT hr) {
  if (hr == S_OK) return WriteOutcome::Done();
  if (hr == S_FALSE) return WriteOutcome::Same();
  if (hr == WMA_E_CHANGED) return {WriteStatus::ChangedDuringWrite, 0, {}};
  if (int err = WmaErrnoOf(hr)) return WriteOutcome::FromErrno(err, "writing the ASF header");
  if (hr == E_OUTOFMEMORY) return WriteOutcome::FromErrno(ENOMEM, "rebuilding the ASF header");
  return WriteOutcome::Refuse("the ASF header could not be rebuilt");
}

void ReadMarkersIntoCues(IWmaMetadata* wma, AudioState& state) {
  LONG count = 0;
  wma->get_MarkerCount(&count);
  static const OLECHAR kEmpty[1] = {0};
  for (LONG i = 1; i <= count; ++i) {
    wma->SelectMarker(i);
    LONG time = 0;
    wma->get_MarkerTime(&time);
    Bstr name;
    wma->get_MarkerName(name.out());
    std::u16string_view label = UpToZero(name.view());
    CueValues v;
    // The position is a 32-bit sample number: Frequency x seconds, wrapping as 32 bits do.
    v.position = (uint32_t)state.Frequency * (uint32_t)time;
    v.label = name.get() ? (label.empty() ? kEmpty : label.data()) : nullptr;
    v.labelLength = (UINT)label.size();
    v.note = v.text = kEmpty;
    state.cues.InsertSorted(v);
  }
}

void WriteCuesAsMarkers(IWmaMetadata* wma, AudioState& state) {
  LONG count = 0;
  wma->get_MarkerCount(&count);
  for (LONG i = 0; i < count; ++i) wma->RemoveMarker();
  for (int32_t i = 1; i <= state.cues.count(); ++i) {
    state.cues.SetCurrent(i);
    const CCuePoint* cue = state.cues.current();
    // Positions are signed at the interface; 64 bits keep the division defined.
    LONG seconds = (LONG)((int64_t)(LONG)cue->position / (int64_t)state.Frequency);
    wma->AddMarker(cue->label.get(), seconds);
  }
}

}  // namespace

HRESULT OpenWmaFile(IWmaMetadata* wma, const ByteSource& file, const FileName& name) {
  ComPtr<IWmaMetadataBytes> bytes;
  if (wma->QueryInterface(IID_IWmaMetadataBytes, bytes.outVoid()) == S_OK && bytes) return bytes->OpenBytes(&file);
  return wma->OpenFile(name.wide);
}

void ReadWmaFile(AudioState& state, const ByteSource& file, const FileName& name) {
  IWmaMetadata* wma = state.wma.get();
  if (!wma) return;
  OpenWmaFile(wma, file, name);
  for (const TagBridge& t : kTags) {
    Bstr s;
    (wma->*t.get)(s.out());
    if (s.get()) (state.*t.field).AssignWide(UpToZero(s.view()));
  }
  GetNumberText(wma, &IWmaMetadata::get_Year, &state.infoYear, YearOfText);
  LONG track = 0;
  if (GetNumberText(wma, &IWmaMetadata::get_Track, &track, LeadingDecimal)) state.infoTrack = (SHORT)(uint16_t)track;

  Bstr format;
  wma->get_FormatString(format.out());
  state.SetFormatString(format.get() ? WideToAnsi(format.view()) : std::string());

  wma->get_Frequency(&state.Frequency);
  wma->get_Channels(&state.Channels);
  wma->get_Size(&state.Size);
  wma->get_BitsPerSample(&state.BitsPerSample);
  wma->get_Samples(&state.Samples);
  wma->get_Duration(&state.Duration);
  wma->get_Bitrate(&state.Bitrate);
  ReadMarkersIntoCues(wma, state);
}

int ProbeWmaFile(AudioState& state, const ByteSource& file, const FileName& name) {
  IWmaMetadata* wma = state.wma.get();
  if (!wma) return 0;
  OpenWmaFile(wma, file, name);
  LONG code = 1;  // a call that fills nothing counts as an error
  wma->get_ErrorCode(&code);
  return code == 0 ? 1 : 0;
}

WriteOutcome WriteWmaFile(AudioState& state, const FileName& name, WriteTarget& target) {
  IWmaMetadata* wma = state.wma.get();
  if (!wma) return {WriteStatus::NoWriter, 0, {}};
  for (const TagBridge& t : kTags) {
    Bstr text((state.*t.field).view());
    (wma->*t.put)(text.get());
  }
  PutNumberText(wma, &IWmaMetadata::put_Year, state.infoYear);
  PutNumberText(wma, &IWmaMetadata::put_Track, state.infoTrack);
  // Without a sampling rate the cue positions say no time: the file's markers stay.
  if (state.Frequency != 0) WriteCuesAsMarkers(wma, state);
  ComPtr<IWmaMetadataBytes> bytes;
  if (wma->QueryInterface(IID_IWmaMetadataBytes, bytes.outVoid()) == S_OK && bytes)
    return OutcomeOfSave(bytes->SaveBytes(&target.bytes(), name.wide));
  return OutcomeOfSave(wma->SaveFile(name.wide));
}

namespace {
const char* const kWmaExtensions[] = {".wma", nullptr};
}  // namespace

// The held WMA component answers the probe: the file itself is not opened here.
const FormatDescriptor kWmaFormat = {
    .type = TYPE_WMA,
    .typeName = "TYPE_WMA",
    .name = "WMA",
    .article = "a",
    .extensions = kWmaExtensions,
    .probe = nullptr,
    .read = ReadWmaFile,
    .write = WriteWmaFile,
    .infoSupported = false,
    .cuesWritable = true,
    .probeInState = ProbeWmaFile,
};

}  // namespace vlm
