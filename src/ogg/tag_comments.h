// How the component's tag fields map onto Vorbis comments, both ways.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <vorbis/codec.h>

#include "state/audio_state.h"

namespace vlm {

// Comment entries "KEY=value" as the bytes that go into a comment header.
using CommentList = std::vector<std::string>;

// Adds key=value, the value in UTF-8 as the Vorbis I standard has it, when
// the text is not empty.
void AddTagComment(CommentList& list, std::string_view key, std::u16string_view text);

// The component's tags as comments, in the order they are written.
CommentList TagComments(const AudioState& state);

// A number entry of the list whose value the file already has as the leading
// number of a longer text ("Date=2003-05-01" for the year 2003, "3/12" for
// track 3) takes the file's text, so an unchanged number loses nothing.
void KeepFileNumberTexts(CommentList& list, vorbis_comment& file);

// True when the entry's key (up to its '=') is one the component writes, in
// any letter case.
bool IsManagedComment(std::string_view entry);

// The entries of a parsed comment header that the component does not manage,
// in their order and byte for byte.
CommentList UnmanagedComments(const vorbis_comment& comments);

// Fills the tag fields from a stream's comments; the numeric genre becomes
// "Other" whatever the comments say.
void ReadTagComments(AudioState& state, vorbis_comment& comments);

// The leading decimal integer as the C library's atol reads it (blanks and a
// sign first, no digits give 0), held to 32 bits.
LONG LeadingInteger(std::string_view text);

}  // namespace vlm
