// Writing the chunks the component owns at the current position of a RIFF
// file: LIST INFO, DISP, "cue " and LIST adtl, in the layouts the reader reads.
#pragma once
#include <span>
#include <string_view>

#include "state/audio_state.h"
#include "vlm/riff.h"
#include "wave/wave_layout.h"

namespace vlm {

// The LIST INFO chunk (always, even empty) with the tag entries and then the
// carried entries, and a DISP chunk when the title is not empty. 1 on
// success, 0 when a chunk could not be written.
int WriteInfoList(RiffFile& out, const AudioState& state, std::span<const wave::SubChunk> carried);
// One INFO entry, the text with its zero byte; nothing for an empty text.
void WriteInfoEntry(RiffFile& out, const char* id, std::u16string_view text);
// The "cue " chunk and the LIST adtl chunk of the cue list (nothing when it
// is empty and there is nothing to carry). Leaves the cursor on the last cue.
bool WriteCueChunks(RiffFile& out, CCueList& cues, std::span<const wave::SubChunk> carried);

}  // namespace vlm
