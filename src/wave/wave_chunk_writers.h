// Rendering the chunks the component owns: LIST INFO, DISP, "cue " and LIST
// adtl, in the layouts the reader reads, keeping the title and album layout
// and the text encoding that the file already has.
#pragma once
#include "state/audio_state.h"
#include "wave/chunk_render.h"
#include "wave/wave_layout.h"

namespace vlm {
using wave::ChunkRender;

// The LIST INFO chunk (always, even empty) with the tag entries and then the
// carried entries, and a DISP chunk where the layout has one. A field equal
// to what the file holds for it keeps the file's bytes. False when a chunk
// outgrew its 32-bit size.
bool WriteInfoList(ChunkRender& out, const AudioState& state, const wave::WaveLayout& layout);
// The "cue " chunk and the LIST adtl chunk of the cue list (nothing when it
// is empty and there is nothing to carry).
bool WriteCueChunks(ChunkRender& out, const CCueList& cues, const wave::WaveLayout& layout);

}  // namespace vlm
