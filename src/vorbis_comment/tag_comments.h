// How the component's tag fields map onto Vorbis comments, both ways. The
// mapping works on bare comment lists, so every codec that carries Vorbis
// comments (Vorbis, Opus, FLAC) shares it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "state/audio_state.h"
#include "vorbis_comment/comment_block.h"

namespace vlm {

// A text longer than this is cut on reading (on a character boundary); its
// entry keeps the file's bytes until the host puts another value.
constexpr size_t kMaxCommentTextBytes = 1 << 20;

// Adds key=value, the value in UTF-8 as the Vorbis I standard has it, when
// the text is not empty.
void AddTagComment(CommentList& list, std::string_view key, std::u16string_view text);

// The component's tags as comments in the component's own spelling, in the
// order they are written: one entry per field that has a value. Then, when
// the host has set or removed keys of the property map, an empty entry and
// each such key's values as "KEY=value" entries ("KEY" alone: removed); a
// field's key is among them only while the map shows more than the field.
CommentList TagComments(const AudioState& state);

// The file's entries with the tags of the list (as TagComments makes it)
// merged in:
// - a field whose value the file already has (as the reader sees it) keeps
//   every entry of its key byte for byte, several values included;
// - a changed field replaces the value of the entry the reader takes (the
//   first of its key), in that entry's spelling, and keeps the others; a
//   key the file lacks is added at the end in the component's spelling;
// - a field the list leaves out removes every entry of its key (for the
//   comment: of COMMENT and DESCRIPTION both).
// Entries of keys the component does not manage stay as they are, except
// the keys the list sets or removes after its empty entry: every entry of
// such a key gives way to its values, in the place and the spelling of its
// first entry (at the end in the map's spelling when the file has none).
CommentList MergeTagComments(const CommentList& file, const CommentList& tags);

// True when the entry's key (up to its '=') is one the component writes in
// its own spelling, in any letter case.
bool IsManagedComment(std::string_view entry);

// Fills the tag fields from a stream's comments. A key matches in any letter
// case up to its '='; the first entry of a key wins, and the comment falls
// back to DESCRIPTION when there is no COMMENT. The numeric genre becomes
// "Other" whatever the comments say. Every entry also goes into the property
// map under its name, with all its values (pictures excepted: they are no
// text).
void ReadTagComments(AudioState& state, const CommentList& comments);

}  // namespace vlm
