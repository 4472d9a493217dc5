/*
 * Puts the state of the last file read back to empty, at construction and through
 * ResetInformation, and stores the format description in its fixed buffer.
 */
#include "state/audio_state.h"

#include <cstring>

#include "state/genres.h"

namespace vlm {

AudioState::AudioState() {
  ClearTagTexts();
  ResetInformation();
}

HRESULT AudioState::ClearTagTexts() {
  HRESULT hr = S_OK;
  // One failed text does not end the loop: the others are still cleared, and the failure is
  // returned afterwards.
  for (TagText* t : {&infoCopyright, &infoTitle, &infoArtist, &infoAlbum, &infoComments, &infoComposer,
                     &infoURL, &infoEncodedBy, &infoGenreS, &infoOriginalArtist})
    if (FAILED(t->AssignEmpty())) hr = E_OUTOFMEMORY;
  return hr;
}

HRESULT AudioState::ResetInformation() {
  HRESULT hr = ClearTagTexts();
  infoYear = 0;
  infoTrack = 0;
  infoGenre = kGenreOther;
  tags.Clear();
  pictures.Clear();
  Frequency = Bitrate = Duration = Size = Samples = Channels = BitsPerSample = FormatTag = 0;
  wideSize = wideSamples = -1;
  wideDuration = -1;
  std::memset(FormatString, 0, sizeof FormatString);
  cues.Clear();
  // Taken after the list is emptied, so the stored digest matches the cues until one is inserted.
  cuesAsRead = cues.Fingerprint();
  cuesLeftUnread = 0;
  return hr;
}

void AudioState::SetFormatString(std::string_view text) {
  size_t n = text.size() < sizeof FormatString - 1 ? text.size() : sizeof FormatString - 1;
  std::memcpy(FormatString, text.data(), n);
  FormatString[n] = 0;
}

}  // namespace vlm
