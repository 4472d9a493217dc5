// How the component's tag fields meet an APE tag, both ways. A writer reads
// the old tag into fields of its own and compares them with the host's to
// tell which ones the host changed.
#pragma once
#include <string_view>

#include "apev2/apev2_tag.h"
#include "state/audio_state.h"

namespace vlm {

// The keys of the APE items the fields map onto.
namespace ape_keys {
inline constexpr const char* kTitle = "Title";
inline constexpr const char* kArtist = "Artist";
inline constexpr const char* kAlbum = "Album";
inline constexpr const char* kYear = "Year";
inline constexpr const char* kTrack = "Track";
inline constexpr const char* kGenre = "Genre";
inline constexpr const char* kComment = "Comment";
inline constexpr const char* kCopyright = "Copyright";
inline constexpr const char* kComposer = "Composer";
}  // namespace ape_keys

// The genre number a genre text gives: the number of a genre of the list it
// names, or its own number ("17", "(17)"); 12 for any other text.
SHORT GenreNumber(std::string_view text);

// The texts, the year, the track and the genre (as text and as number) of
// the APE tag, the copyright and the composer included.
void ReadApeFields(AudioState& fields, const apev2::Tag& tag);

// The tag with the fields the host changed (those where `host` differs from
// `read`, what the tag reads as) and every other item as it was.
apev2::Tag EditApeTag(apev2::Tag tag, const AudioState& read, const AudioState& host);

}  // namespace vlm
