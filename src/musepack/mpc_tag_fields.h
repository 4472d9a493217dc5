// The component's tag fields as a Musepack file gives them: from its APE tag
// when it has one, else from its ID3v1 tag. The writer compares the host's
// fields with these to tell which ones the host changed.
#pragma once
#include <string>

#include "apev2/apev2_tag.h"
#include "state/audio_state.h"
#include "musepack/mpc_tag.h"

namespace vlm {

struct MpcFieldValues {
  std::u16string title, artist, album, comments, copyright, genreText;
  LONG year = 0;
  SHORT track = 0;
  SHORT genre = 12;
};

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
}  // namespace ape_keys

// The genre number a genre text gives: the number of a genre of the list it
// names, or its own number ("17", "(17)"); 12 for any other text.
SHORT GenreNumber(std::string_view text);

MpcFieldValues FieldsFromApe(const apev2::Tag& tag);
MpcFieldValues FieldsFromId3v1(const MpcTag& tag);
// What the host holds now.
MpcFieldValues FieldsOf(const AudioState& s);

// Fills the state's tag fields; the genre text and the copyright only come
// from an APE tag.
void PutFields(AudioState& s, const MpcFieldValues& v, bool fromApe);

}  // namespace vlm
